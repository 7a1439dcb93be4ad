// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/device_list_writer.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vostrel {
namespace {

using namespace std::string_literals;

// Arguments are in the order of the record and of the written columns: address, host, MAC, other
// info.
DeviceRecord device(std::string ip, std::string host, std::string mac, std::string other) {
  return DeviceRecord{std::move(ip), std::move(host), std::move(mac), std::move(other)};
}

// Holds nothing that either format escapes or guards, so cases about extra columns can use it and
// vary only what follows these four values.
const DeviceRecord kPlain = device("192.168.1.20", "board", "00:04:A3:12:34:56", "v1.2");

// An extra value belongs to the column at the same position. It may be nullopt, and the list may
// be shorter than the columns. The expected text includes the line end.
struct RowCase {
  std::string name;
  ExportFormat format;
  std::vector<ExtraColumn> columns;
  DeviceRecord record;
  std::vector<std::optional<std::string>> extras;
  std::string expected;
};

void PrintTo(const RowCase &row, std::ostream *out) {
  *out << row.name;
}

class WriterRow : public testing::TestWithParam<RowCase> {};

TEST_P(WriterRow, writesTheExactBytes) {
  const RowCase &row = GetParam();
  // The text already in the string shows that a row is added behind it. A writer that cleared or
  // assigned its output would lose it.
  std::string out = "kept";
  DeviceListWriter(row.format, row.columns).appendRow(out, row.record, row.extras);
  EXPECT_EQ(out, "kept" + row.expected);
}

// The order matters: values are matched to columns by position, and both formats write them in
// this order.
const std::vector<ExtraColumn> kScanColumns{kInterfaceColumn, kSenderColumn};

// The quote mark that guards a formula is chosen from the raw first byte, before escaping: a tab
// leader becomes '\t=1, while a cell that starts with a backslash or ESC gets none, although its
// escaped form starts with a backslash too. Testing the escaped text would miss tab and carriage
// return. The mark goes inside the cell's quotes. A lone quote character is doubled and then
// enclosed, which makes four. Unknown and missing extras still get a cell, so every row has as
// many cells as the header.
INSTANTIATE_TEST_SUITE_P(
    Csv, WriterRow,
    testing::Values(
        RowCase{"everyCellQuotedAndTheLineEndedByCrlf",
                ExportFormat::Csv,
                {},
                kPlain,
                {},
                "\"192.168.1.20\",\"board\",\"00:04:A3:12:34:56\",\"v1.2\"\r\n"},
        RowCase{"quotesDoubledAndCommasKeptInsideTheCell",
                ExportFormat::Csv,
                {},
                device("a,b", "say \"hi\"", "\"", "x;y"),
                {},
                "\"a,b\",\"say \"\"hi\"\"\",\"\"\"\",\"x;y\"\r\n"},
        RowCase{"lineBreaksTabsAndBackslashesWrittenAsEscapes",
                ExportFormat::Csv,
                {},
                device("x\r\ny", "a\tb", "C:\\dir", "z\n"),
                {},
                "\"x\\r\\ny\",\"a\\tb\",\"C:\\\\dir\",\"z\\n\"\r\n"},
        RowCase{"terminalAndC1ControlsWrittenAsHexEscapes",
                ExportFormat::Csv,
                {},
                device("\x1b]0;owned\x07",
                       "\x1b[2J\x9b"
                       "31m",
                       "\x7f\x85", "\0"s),
                {},
                "\"\\x1b]0;owned\\x07\",\"\\x1b[2J\\x9b31m\",\"\\x7f\\x85\",\"\\x00\"\r\n"},
        RowCase{"eachFormulaLeaderGetsOneQuoteMark",
                ExportFormat::Csv,
                {},
                device("=1+1", "+cmd", "-2", "@SUM(A1)"),
                {},
                "\"'=1+1\",\"'+cmd\",\"'-2\",\"'@SUM(A1)\"\r\n"},
        RowCase{"tabAndCarriageReturnLeadersAreGuardedBeforeTheyAreEscaped",
                ExportFormat::Csv,
                {},
                device("\t=1", "\r=1", "\\=1", "\x1b=1"),
                {},
                "\"'\\t=1\",\"'\\r=1\",\"\\\\=1\",\"\\x1b=1\"\r\n"},
        RowCase{"leadersLaterInTheCellOrAfterASpaceOrQuoteAreLeftAlone",
                ExportFormat::Csv,
                {},
                device("a=1", " =1", "\"=1", "'=1"),
                {},
                "\"a=1\",\" =1\",\"\"\"=1\",\"'=1\"\r\n"},
        RowCase{"latin1BytesBecomeUtf8ButInvisibleOnesAreEscaped",
                ExportFormat::Csv,
                {},
                device("\xE9", "\xFF", "\xA0", "\xA1\xAD"),
                {},
                "\"\xC3\xA9\",\"\xC3\xBF\",\"\\xa0\",\"\xC2\xA1\\xad\"\r\n"},
        RowCase{"extraValuesFollowInColumnOrderAndAreGuardedAlike",
                ExportFormat::Csv,
                kScanColumns,
                kPlain,
                {"eth0"s, "-10.0.0.1"s},
                "\"192.168.1.20\",\"board\",\"00:04:A3:12:34:56\",\"v1.2\",\"eth0\",\"'-10.0.0.1\""
                "\r\n"},
        RowCase{"unknownAndMissingExtraValuesAreEmptyCells",
                ExportFormat::Csv,
                kScanColumns,
                kPlain,
                {std::nullopt},
                "\"192.168.1.20\",\"board\",\"00:04:A3:12:34:56\",\"v1.2\",\"\",\"\"\r\n"}),
    rowName<RowCase>);

INSTANTIATE_TEST_SUITE_P(
    JsonLines, WriterRow,
    testing::Values(
        RowCase{"oneObjectPerLineWithTheFourKeysInOrder",
                ExportFormat::JsonLines,
                {},
                kPlain,
                {},
                R"({"ip":"192.168.1.20","host":"board","mac":"00:04:A3:12:34:56","info":"v1.2"})"
                "\n"},
        RowCase{"quoteBackslashAndShortEscapes",
                ExportFormat::JsonLines,
                {},
                device("\"\\", "\b\f\n\r\t", "/", ""),
                {},
                R"({"ip":"\"\\","host":"\b\f\n\r\t","mac":"/","info":""})"
                "\n"},
        RowCase{"otherControlsDelAndC1AsUnicodeEscapes",
                ExportFormat::JsonLines,
                {},
                device("\x01\x1F"s, "\x7F", "\x85\x9F", "\0"s),
                {},
                R"({"ip":"\u0001\u001f","host":"\u007f","mac":"\u0085\u009f","info":"\u0000"})"
                "\n"},
        RowCase{"plainRunsAroundEscapesKeepTheirPlace",
                ExportFormat::JsonLines,
                {},
                device("a\"b\\c",
                       "d\x01"
                       "e\xE9"
                       "f",
                       "\ng\t",
                       "h\x7F"
                       "i"),
                {},
                "{\"ip\":\"a\\\"b\\\\c\",\"host\":\"d\\u0001e\xC3\xA9"
                "f\",\"mac\":\"\\ng\\t\","
                "\"info\":\"h\\u007fi\"}\n"},
        RowCase{"latin1BytesBecomeUtf8AndFormulasStayAsSent",
                ExportFormat::JsonLines,
                {},
                device("=1+1", "\xE9", "\xA0", "-x"),
                {},
                "{\"ip\":\"=1+1\",\"host\":\"\xC3\xA9\",\"mac\":\"\xC2\xA0\",\"info\":\"-x\"}\n"},
        RowCase{"knownExtraValuesAddTheirKeys",
                ExportFormat::JsonLines,
                kScanColumns,
                kPlain,
                {"eth\"0"s, "10.0.0.1"s},
                R"({"ip":"192.168.1.20","host":"board","mac":"00:04:A3:12:34:56","info":"v1.2",)"
                R"("interface":"eth\"0","from":"10.0.0.1"})"
                "\n"},
        RowCase{"unknownExtraValuesLeaveTheirKeysOut",
                ExportFormat::JsonLines,
                kScanColumns,
                kPlain,
                {std::nullopt, "10.0.0.1"s},
                R"({"ip":"192.168.1.20","host":"board","mac":"00:04:A3:12:34:56","info":"v1.2",)"
                R"("from":"10.0.0.1"})"
                "\n"}),
    rowName<RowCase>);

// Header cells are quoted and end with CRLF like the rows, and the extra titles follow the column
// list, so each title stands above its values.
TEST(DeviceListWriter, csvHeaderNamesTheColumnsThenTheExtraTitles) {
  std::string out;
  DeviceListWriter(ExportFormat::Csv, kScanColumns).appendHeader(out);
  EXPECT_EQ(out, "\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\",\"Interface\","
                 "\"From\"\r\n");
}

// Every JSON line carries its own keys, so the extra columns must not cause any output here
// either.
TEST(DeviceListWriter, jsonLinesHaveNoHeader) {
  std::string out;
  DeviceListWriter(ExportFormat::JsonLines, kScanColumns).appendHeader(out);
  EXPECT_EQ(out, "");
}

// write() gives the records no extra values, so the writers here are built without extra columns.
TEST(DeviceListWriter, wholeListIsTheHeaderThenOneLinePerRecordInOrder) {
  const std::array records{device("1", "a", "m1", ""), device("2", "b", "m2", "")};
  EXPECT_EQ(DeviceListWriter(ExportFormat::Csv).write(records),
            "\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\"\r\n"
            "\"1\",\"a\",\"m1\",\"\"\r\n\"2\",\"b\",\"m2\",\"\"\r\n");
  EXPECT_EQ(DeviceListWriter(ExportFormat::JsonLines).write(records),
            "{\"ip\":\"1\",\"host\":\"a\",\"mac\":\"m1\",\"info\":\"\"}\n"
            "{\"ip\":\"2\",\"host\":\"b\",\"mac\":\"m2\",\"info\":\"\"}\n");
  // Without a header an empty list gives an empty text, with not even a line end.
  EXPECT_EQ(DeviceListWriter(ExportFormat::JsonLines).write({}), "");
}

// Fewer values than columns is allowed and leaves the rest unknown, but a surplus value has no
// column to name it, so it is refused.
TEST(DeviceListWriter, moreExtraValuesThanColumnsIsRefusedBeforeWriting) {
  const std::array<std::optional<std::string>, 2> two{"a", "b"};
  std::string out;
  for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::JsonLines}) {
    EXPECT_THROW(DeviceListWriter(format, {kInterfaceColumn}).appendRow(out, kPlain, two),
                 std::invalid_argument);
  }
  // One string serves both formats. It stays empty only if the count is checked before the first
  // cell is added, so a caller that catches the exception keeps no half-written row.
  EXPECT_EQ(out, "");
}

// A UTF-8 column (an interface's name, a warning's sentences) beside the record's network text:
// the same cell written in both formats.
struct Utf8Case {
  std::string name;
  std::string value;
  // Both expected texts are what stands between the enclosing quotes, which the test adds itself.
  std::string csvCell;
  std::string jsonValue;
};

void PrintTo(const Utf8Case &row, std::ostream *out) {
  *out << row.name;
}

class Utf8Column : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Column, isWrittenAsUnicodeTextInBothFormats) {
  const Utf8Case &row = GetParam();
  // The warning column is read as UTF-8, while the four record values in the same row are read as
  // Latin-1, so the writer has to choose the decoding for each column.
  const std::array<std::optional<std::string>, 1> value{row.value};
  std::string csv;
  DeviceListWriter(ExportFormat::Csv, {kWarningColumn}).appendRow(csv, kPlain, value);
  EXPECT_EQ(csv, "\"192.168.1.20\",\"board\",\"00:04:A3:12:34:56\",\"v1.2\",\"" + row.csvCell +
                     "\"\r\n");
  std::string json;
  DeviceListWriter(ExportFormat::JsonLines, {kWarningColumn}).appendRow(json, kPlain, value);
  EXPECT_EQ(json, R"({"ip":"192.168.1.20","host":"board","mac":"00:04:A3:12:34:56","info":"v1.2",)"
                  R"("warning":")" +
                      row.jsonValue + "\"}\n");
}

INSTANTIATE_TEST_SUITE_P(
    Writer, Utf8Column,
    testing::Values(
        Utf8Case{"plainTextAsItIs", "Outside eth0's network.", "Outside eth0's network.",
                 "Outside eth0's network."},
        Utf8Case{"lettersOutsideLatin1AsThemselves",
                 "\xD0\x9F\xD0\xBE\xD0\xB4\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8"
                 "\xD0\xB5 2",
                 "\xD0\x9F\xD0\xBE\xD0\xB4\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8"
                 "\xD0\xB5 2",
                 "\xD0\x9F\xD0\xBE\xD0\xB4\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8"
                 "\xD0\xB5 2"},
        // As network text these two bytes would be two characters, "Ã¤".
        Utf8Case{"multiByteCharacterIsOneCharacter", "lan\xC3\xA4", "lan\xC3\xA4", "lan\xC3\xA4"},
        Utf8Case{"cutMarkAndReplacementCharacterAsThemselves",
                 "\xE2\x80\x9C"
                 "bench\xE2\x80\xA6\xE2\x80\x9D and \xEF\xBF\xBD",
                 "\xE2\x80\x9C"
                 "bench\xE2\x80\xA6\xE2\x80\x9D and \xEF\xBF\xBD",
                 "\xE2\x80\x9C"
                 "bench\xE2\x80\xA6\xE2\x80\x9D and \xEF\xBF\xBD"},
        Utf8Case{"controlsEscapedAsEachFormatEscapesThem", "a\tb\x1b[2J\xC2\x85\"\\",
                 "a\\tb\\x1b[2J\\x85\"\"\\\\", "a\\tb\\u001b[2J\\u0085\\\"\\\\"},
        Utf8Case{"invisibleCharacterEscapedForTheConsoleOnly",
                 "a\xE2\x80\xAE"
                 "b",
                 "a\\u{202e}b",
                 "a\xE2\x80\xAE"
                 "b"},
        Utf8Case{"invalidSequencesBecomeOneReplacementEach", "a\xFF\xC3(\xED\xA0\x80\xE2\x82",
                 "a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
                 "a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf8Case{"formulaLeaderGuardedInCsvAndLeftAsItIsInJson", "=HYPERLINK(\"x\")",
                 "'=HYPERLINK(\"\"x\"\")", "=HYPERLINK(\\\"x\\\")"}),
    rowName<Utf8Case>);

// The expected text has exactly three real tabs, the separators. A tab inside a value shows up as
// a backslash and a t.
struct TabCase {
  std::string name;
  DeviceRecord record;
  std::string expected;
};

void PrintTo(const TabCase &row, std::ostream *out) {
  *out << row.name;
}

class TabSeparatedRow : public testing::TestWithParam<TabCase> {};

// The function returns one row without a line end, so whoever joins several rows has to add the
// breaks.
TEST_P(TabSeparatedRow, holdsTheFourValuesEscapedOnOneLine) {
  EXPECT_EQ(tabSeparatedRow(GetParam().record), GetParam().expected);
}

// Cells are not enclosed in quotes here, so a quote inside a value stays single, unlike in CSV.
// What keeps a value in its cell is the escaping of tabs and line breaks. The formula guard again
// looks at the raw first byte: a value of tab and =1 becomes '\t=1 with the tab spelled out. Four
// empty values still give three tabs, so the columns don't shift when the row is pasted.
INSTANTIATE_TEST_SUITE_P(
    CopyRow, TabSeparatedRow,
    testing::Values(TabCase{"valuesInColumnOrderWithoutLineEnd", kPlain,
                            "192.168.1.20\tboard\t00:04:A3:12:34:56\tv1.2"},
                    TabCase{"emptyValuesKeepTheirCells", device("", "", "", ""), "\t\t\t"},
                    TabCase{"tabsLineBreaksAndControlsInsideAValueAreEscaped",
                            device("a\tb", "c\r\nd", "\x1b[2J\x07", "e\\n\x9b"),
                            "a\\tb\tc\\r\\nd\t\\x1b[2J\\x07\te\\\\n\\x9b"},
                    TabCase{"formulaLeadersGuardedAsInCsv",
                            device("=HYPERLINK(\"http://x\")", "\t=1", "-2", "a=1"),
                            "'=HYPERLINK(\"http://x\")\t'\\t=1\t'-2\ta=1"},
                    TabCase{"latin1BytesBecomeUtf8", device("\xE9", "", "", "\xFF"),
                            "\xC3\xA9\t\t\t\xC3\xBF"}),
    rowName<TabCase>);

} // namespace
} // namespace vostrel
