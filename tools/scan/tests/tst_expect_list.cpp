// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "expect_list.hpp"

#include "scan_output.hpp"

#include "core/device_list_writer.hpp"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <array>
#include <numeric>

using namespace vostrel;
using namespace vostrel::scan;

namespace {

// The parser takes the bytes and the name apart, so no file of this name has to exist; the name
// only shows up in the expected sentences.
const QString kFile = QStringLiteral("bench.txt");

// The boards of a list as "MAC@line" words, in order.
QString boardsOf(const ExpectList &list) {
  // The line number is part of each word, so one string comparison checks the boards, their order
  // and the line each was read from.
  QStringList words;
  for (const ExpectedBoard &board : list.boards()) {
    words << QStringLiteral("%1@%2").arg(QString::fromStdString(board.mac),
                                         QString::number(board.line));
  }
  return words.join(QLatin1Char(' '));
}

ExpectList parsed(const QByteArray &bytes) {
  QString error;
  std::optional<ExpectList> list = ExpectList::parse(bytes, kFile, error);
  if (!list) {
    // qFatal ends the whole test program, so this helper is for content that has to parse. Tests
    // of refused content call ExpectList::parse themselves.
    qFatal("not parsed: %s", qPrintable(error));
  }
  return std::move(*list);
}

} // namespace

// Checks how expected boards are read from a file and compared with the answers. Most tests parse
// bytes held in memory and compare the boards as "MAC@line" words, or the exact sentence given for
// refused or skipped content. Others go through real paths, feed the output of the program's own
// writers back in, or note answers on an ExpectCheck. Qt Test runs the private slots in turn and
// feeds a test from the slot of the same name ending in _data, so the two names must stay in step.
class ExpectListTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldNormaliseMacs_data();
  void shouldNormaliseMacs();
  void shouldReadEachFileForm_data();
  void shouldReadEachFileForm();
  void shouldReadBackWhatTheWritersWrite_data();
  void shouldReadBackWhatTheWritersWrite();
  void shouldRefuseWithASentenceThatNamesTheFile_data();
  void shouldRefuseWithASentenceThatNamesTheFile();
  void shouldReadTheScannersOwnTable();
  void shouldSkipAnExportRowWhoseMacIsNone_data();
  void shouldSkipAnExportRowWhoseMacIsNone();
  void shouldStopReadingPastItsLimits();
  void shouldReadAFileAndNameOneThatCannotBeRead();
  void shouldTellWhoIsMissingInFileOrder();
  void shouldNameHostAndAddressOfTheMissingWhenTheFileHasThem();
};

void ExpectListTest::shouldNormaliseMacs_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("mac");

  QTest::newRow("colon form in lower case")
      << QByteArray("02:5c:11:2a:00:07") << QByteArray("02:5C:11:2A:00:07");
  QTest::newRow("dash form") << QByteArray("02-5C-11-2A-00-07") << QByteArray("02:5C:11:2A:00:07");
  QTest::newRow("bare form in mixed case")
      << QByteArray("025c112A0007") << QByteArray("02:5C:11:2A:00:07");
  // All separators must be the same one; colons and dashes are each fine alone.
  QTest::newRow("mixed separators are no MAC") << QByteArray("02:5C-11:2A:00:07") << QByteArray();
  QTest::newRow("dots are no separator") << QByteArray("02.5C.11.2A.00.07") << QByteArray();
  QTest::newRow("five pairs") << QByteArray("02:5C:11:2A:00") << QByteArray();
  QTest::newRow("a digit that is not hex") << QByteArray("02:5C:11:2A:00:0G") << QByteArray();
  // Six groups are there, but three of them have one digit: no zero is filled in for a missing
  // digit.
  QTest::newRow("short groups") << QByteArray("2:5C:11:2A:0:7:") << QByteArray();
  // normalisedMac() is strict about blanks. Trimming is the file reader's work, as the CSV case
  // with blanks around " 025C11200002 " shows.
  QTest::newRow("blanks around are not trimmed here")
      << QByteArray(" 025C112A0007") << QByteArray();
  QTest::newRow("bare form one digit short") << QByteArray("025C112A000") << QByteArray();
}

void ExpectListTest::shouldNormaliseMacs() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, mac);
  const std::optional<std::string> normalised = normalisedMac(text.toStdString());
  // An empty `mac` in the table stands for text that must be refused, so a result must exist
  // exactly when the column is filled.
  QCOMPARE(normalised.has_value(), !mac.isEmpty());
  if (normalised) {
    QCOMPARE(QByteArray::fromStdString(*normalised), mac);
  }
}

void ExpectListTest::shouldReadEachFileForm_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("boards");

  QTest::newRow("list with comments, blank lines, CRLF and every form")
      << QByteArray("# bench 3\r\n"
                    "02:5c:11:20:00:01\r\n"
                    "\r\n"
                    "   02-5C-11-20-00-02   # left rack\r\n"
                    "025C11200003\r\n")
      << QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:02@4 02:5C:11:20:00:03@5");
  QTest::newRow("a MAC listed twice counts once, by its first line")
      << QByteArray("02:5C:11:20:00:01\n02:5C:11:20:00:02\n025c11200001\n")
      << QStringLiteral("02:5C:11:20:00:01@1 02:5C:11:20:00:02@2");
  QTest::newRow("last line without a line end")
      << QByteArray("02:5C:11:20:00:01") << QStringLiteral("02:5C:11:20:00:01@1");
  QTest::newRow("CSV: a cell with a line break moves the later rows' lines")
      << QByteArray("\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\"\r\n"
                    "\"10.0.0.1\",\"two\r\nlines, \"\"quoted\"\"\",\"02:5C:11:20:00:01\",\"\"\r\n"
                    "\"10.0.0.2\",\"b\",\"02-5c-11-20-00-02\",\"x\"\r\n")
      << QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:02@4");
  QTest::newRow("CSV: a lower-case mac column, a byte-order mark and unquoted cells")
      << QByteArray("\xEF\xBB\xBFname,mac\nbench-1,02:5C:11:20:00:01\n\nbench-2, 025C11200002 \n")
      << QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:02@4");
  QTest::newRow("JSON Lines: blank lines, other keys and a repeated board")
      << QByteArray("{\"ip\":\"10.0.0.1\",\"host\":\"a\",\"mac\":\"02:5c:11:20:00:01\"}\n"
                    "\n"
                    "{\"mac\":\"02-5C-11-20-00-02\",\"info\":\"{\\\"mac\\\":\\\"x\\\"}\"}\r\n"
                    "{\"mac\":\"025C11200001\"}\n")
      << QStringLiteral("02:5C:11:20:00:01@1 02:5C:11:20:00:02@3");
}

void ExpectListTest::shouldReadEachFileForm() {
  QFETCH(QByteArray, content);
  QFETCH(QString, boards);
  QCOMPARE(boardsOf(parsed(content)), boards);
}

void ExpectListTest::shouldReadBackWhatTheWritersWrite_data() {
  // The format travels as an int and is cast back in the test, so the enum needs no registration
  // with Qt's metatypes.
  QTest::addColumn<int>("format");
  QTest::newRow("CSV as Save List, Copy All Rows and the scanner write it")
      << static_cast<int>(ExportFormat::Csv);
  QTest::newRow("JSON Lines as Save List and the scanner write it")
      << static_cast<int>(ExportFormat::JsonLines);
}

void ExpectListTest::shouldReadBackWhatTheWritersWrite() {
  QFETCH(int, format);
  const DeviceListWriter writer(static_cast<ExportFormat>(format),
                                {kInterfaceColumn, kSenderColumn});
  std::string out;
  writer.appendHeader(out);
  const std::array<std::optional<std::string>, 2> extras{std::string("eth0"),
                                                         std::string("10.0.0.1")};
  // The host name holds what a CSV writer has to treat with care: a leading equals sign, quotes, a
  // comma and a line break. The last value has a byte above ASCII, and the lower-case MAC must
  // come back in upper case.
  writer.appendRow(out, {"10.0.0.1", "=cmd|\"a,b\"\n", "02:5c:11:20:00:01", "\xe9 info"}, extras);
  writer.appendRow(out, {"10.0.0.2", "b", "02:5C:11:20:00:02", ""}, extras);
  const int firstRow = format == static_cast<int>(ExportFormat::Csv) ? 2 : 1;
  // The writers escape a line break inside a cell, so every row stays on one line.
  const int secondRow = firstRow + 1;
  QCOMPARE(
      boardsOf(parsed(QByteArray::fromStdString(out))),
      QStringLiteral("02:5C:11:20:00:01@%1 02:5C:11:20:00:02@%2").arg(firstRow).arg(secondRow));
}

void ExpectListTest::shouldRefuseWithASentenceThatNamesTheFile_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("error");

  // Shared by the cases where nothing is malformed but no board is left: an empty file, comments
  // only, or a header without usable rows.
  const QString none = QStringLiteral("--expect: bench.txt holds no MAC address.");
  QTest::newRow("an empty file") << QByteArray() << none;
  QTest::newRow("comments and blanks only") << QByteArray("# none yet\n\n   \n") << none;
  QTest::newRow("a CSV header without rows")
      << QByteArray("\"IP Address\",\"MAC Address\"\r\n") << none;
  QTest::newRow("a line of a list that is no MAC")
      << QByteArray("02:5C:11:20:00:01\n\n02:5C:11\n")
      << QStringLiteral("--expect: bench.txt line 3: \"02:5C:11\" is not a MAC address.");
  // The whole line must be a MAC. Extra words are accepted only after a '#'.
  QTest::newRow("a MAC with a name after it")
      << QByteArray("02:5C:11:20:00:01 bench-1\n")
      << QStringLiteral(
             "--expect: bench.txt line 1: \"02:5C:11:20:00:01 bench-1\" is not a MAC address.");
  // The quoted text is cut to 40 characters and an ellipsis, so a wrong file with huge lines still
  // gives a short sentence.
  QTest::newRow("a long wrong line is cut")
      << QByteArray(100, 'x')
      << QStringLiteral("--expect: bench.txt line 1: \"%1\u2026\" is not a MAC address.")
             .arg(QString(40, QLatin1Char('x')));
  QTest::newRow("a JSON line that is no object")
      << QByteArray("{\"mac\":\"02:5C:11:20:00:01\"}\n[1]\n")
      << QStringLiteral("--expect: bench.txt line 2: not a JSON object.");
  QTest::newRow("a JSON line cut short")
      << QByteArray("{\"mac\":\"02:5C:11:20:00:01\"\n")
      << QStringLiteral("--expect: bench.txt line 1: not a JSON object.");
  // The value 7 is a number, not text, and refuses the file. A text that is merely no MAC only
  // gets its row skipped, as a later test shows.
  QTest::newRow("a JSON object without a mac text")
      << QByteArray("{\"mac\":\"02:5C:11:20:00:01\"}\n{\"mac\":7}\n")
      << QStringLiteral("--expect: bench.txt line 2: no \"mac\" text.");
  // The header puts the MAC third and the last row has two cells, so the cell is absent, which is
  // an error. The next case has the cell but leaves it empty, and that row is passed over.
  QTest::newRow("a CSV row without the MAC cell")
      << QByteArray("ip,host,mac\n10.0.0.1,a,02:5C:11:20:00:01\n10.0.0.2,b\n")
      << QStringLiteral("--expect: bench.txt line 3: the row has no MAC address cell.");
  QTest::newRow("a CSV whose one row has an empty MAC cell is skipped, leaving none")
      << QByteArray("ip,mac\n10.0.0.1,\n") << none;
  QTest::newRow("a scanner table without rows")
      << QByteArray("IP Address  Host Name  MAC Address  Other Info  Interface\n") << none;
  QTest::newRow("a CSV quote that never closes")
      << QByteArray("ip,mac\n10.0.0.1,02:5C:11:20:00:01\n\"10.0.0.2,02:5C:11:20:00:02\n")
      << QStringLiteral("--expect: bench.txt line 3: a quoted cell opens here and never ends.");
}

void ExpectListTest::shouldRefuseWithASentenceThatNamesTheFile() {
  QFETCH(QByteArray, content);
  QFETCH(QString, error);
  QString said;
  // A refusal must both return no list and fill in the sentence, so the two are checked together.
  QVERIFY(!ExpectList::parse(content, kFile, said));
  QCOMPARE(said, error);
}

void ExpectListTest::shouldReadTheScannersOwnTable() {
  // As `vostrel-scan > bench.txt 2>&1` leaves it: a marked row, a row without a host name, a
  // host name wider than the table aligns (it pushes its row's later cells right), text of
  // several bytes a character, and the warnings after the rows.
  const std::vector<DeviceRecord> records = {
      {"10.0.0.1", "lab-1", "02:5c:11:20:00:01", "Bench unit 1"},
      {"10.0.0.2", "", "02:5C:11:20:00:02", ""},
      {"10.0.0.3", std::string(70, 'w'), "02:5C:11:20:00:03", "wide"},
      {"10.0.0.4", "caf\xe9 \x01", "02:5C:11:20:00:04", "\xe9\xe9"},
      {"10.0.0.5", "lab-5", "=HYPERLINK(\"x\")", "a board that sent no MAC"},
  };
  std::vector<ScanRow> rows(records.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Each row only points at its record, so `records` has to outlive `rows` and must not be
    // resized.
    rows[i].record = &records[i];
    rows[i].interfaceName = vostrel::Utf8Text("eth0");
  }
  // The warning carries a MAC of its own, ending in 09. It must not be read as a board, and the
  // expected list below leaves it out.
  rows[0].warning =
      vostrel::Utf8Text("Also answered by 02:5C:11:20:00:09 (lab-9) and 1 other device");
  std::vector<std::size_t> order(rows.size());
  // The order is 0 to 4, so record i is printed on line i + 2, after the header.
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::string table;
  // The writer fetches rows by index through the first callback and hands over the bytes through
  // the second, which gathers them in `table` and reports success.
  QVERIFY(writeResults(
      order, [&rows](std::size_t index, ScanRow &row) { row = rows.at(index); },
      OutputFormat::Table,
      [&table](std::string_view bytes) {
        table.append(bytes);
        return true;
      }));
  table += tableFootnotes(rows);
  // Makes sure a warning line with a MAC is really in the text. Without it, the check that
  // warnings are not read as boards could pass with nothing to prove.
  QVERIFY2(table.find("\n! 10.0.0.1 (02:5c:11:20:00:01): Also answered") != std::string::npos,
           table.c_str());

  const ExpectList list = parsed(QByteArray::fromStdString(table));
  QCOMPARE(boardsOf(list),
           QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:02@3 02:5C:11:20:00:03@4 "
                          "02:5C:11:20:00:04@5"));
  QCOMPARE(list.boards()[0].ipAddress, std::string("10.0.0.1"));
  QCOMPARE(list.boards()[0].hostName, std::string("lab-1"));
  // An empty host cell must stay empty, not take over the value of the column to its right.
  QCOMPARE(list.boards()[1].hostName, std::string());
  // All 70 characters come back, although the name runs past its column and shifts the cells after
  // it.
  QCOMPARE(list.boards()[2].hostName, std::string(70, 'w'));
  QCOMPARE(list.skipped(), QStringList{QStringLiteral(
                               "--expect: bench.txt line 6: \"=HYPERLINK(\"x\")\" is not a MAC "
                               "address; the row is skipped.")});
}

void ExpectListTest::shouldSkipAnExportRowWhoseMacIsNone_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("boards");
  QTest::addColumn<QStringList>("skipped");

  // Used by the JSON case only. The CSV text has an apostrophe before the equals sign, and the
  // reader quotes the cell with it, so that case spells out its own sentence.
  const QString bad = QStringLiteral(
      "--expect: bench.txt line 3: \"=HYPERLINK(\"x\")\" is not a MAC address; the row is "
      "skipped.");
  QTest::newRow("CSV")
      << QByteArray(
             "\"IP Address\",\"MAC Address\"\r\n\"10.0.0.1\",\"02:5C:11:20:00:01\"\r\n"
             "\"10.0.0.2\",\"'=HYPERLINK(\"\"x\"\")\"\r\n\"10.0.0.3\",\"02:5C:11:20:00:03\"\r\n")
      << QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:03@4")
      << QStringList{QStringLiteral("--expect: bench.txt line 3: \"'=HYPERLINK(\"x\")\" is not "
                                    "a MAC address; the row is skipped.")};
  QTest::newRow("JSON Lines")
      << QByteArray("{\"mac\":\"02:5C:11:20:00:01\"}\n\n{\"mac\":\"=HYPERLINK(\\\"x\\\")\"}\n"
                    "{\"mac\":\"02:5C:11:20:00:03\"}\n")
      << QStringLiteral("02:5C:11:20:00:01@1 02:5C:11:20:00:03@4") << QStringList{bad};
  QByteArray many("mac\n");
  for (int i = 0; i < 25; ++i) {
    many += "not a mac\n";
  }
  many += "02:5C:11:20:00:01\n";
  QStringList first;
  for (int line = 2; line < 22; ++line) {
    first << QStringLiteral(
                 "--expect: bench.txt line %1: \"not a mac\" is not a MAC address; the row is "
                 "skipped.")
                 .arg(line);
  }
  first << QStringLiteral(
      "--expect: bench.txt: 5 more rows whose MAC is not a MAC address were skipped.");
  QTest::newRow("many: the first are named, the rest counted")
      << many << QStringLiteral("02:5C:11:20:00:01@27") << first;
}

void ExpectListTest::shouldSkipAnExportRowWhoseMacIsNone() {
  QFETCH(QByteArray, content);
  QFETCH(QString, boards);
  QFETCH(QStringList, skipped);
  const ExpectList list = parsed(content);
  QCOMPARE(boardsOf(list), boards);
  // The skipped rows are compared as a whole list, so a sentence too many, or one out of order,
  // fails as well.
  QCOMPARE(list.skipped(), skipped);
}

void ExpectListTest::shouldStopReadingPastItsLimits() {
  QString error;
  // A device says it holds nothing and never ends.
  QVERIFY(!ExpectList::read(QStringLiteral("/dev/zero"), error));
  QCOMPARE(error,
           QStringLiteral("--expect: /dev/zero is larger than 16 MiB, the most that is read."));

  QByteArray largest;
  for (std::uint64_t i = 0; i < ExpectList::kMaxBoards; ++i) {
    // The number starts with a zero digit that QByteArray::number() leaves out, so 25c00000000 is
    // padded back to the 12 digits of a bare MAC. The counter changes only the low digits, so no
    // two are equal.
    largest += QByteArray::number(0x025C'0000'0000ull + i, 16).rightJustified(12, '0') + '\n';
  }
  // Exactly the limit is still accepted; the refusal starts with one more board.
  QCOMPARE(parsed(largest).boards().size(), ExpectList::kMaxBoards);
  // The same MAC again is no more boards.
  QCOMPARE(parsed(largest + "025C00000000\n").boards().size(), ExpectList::kMaxBoards);
  // The third pair is 11 here and 00 in the generated MACs, so this one is new and goes over the
  // limit by one.
  QVERIFY(!ExpectList::parse(largest + "02:5C:11:20:00:01\n", kFile, error));
  QCOMPARE(error, QStringLiteral("--expect: bench.txt names more than 100000 boards, the most a "
                                 "scan lists."));

  // The 18 bytes held back are the line break and the 17 characters of the MAC, which brings the
  // content to exactly the size limit.
  QByteArray comments(ExpectList::kMaxFileBytes - 18, '#');
  comments += "\n02:5C:11:20:00:01";
  QVERIFY(!comments.isEmpty() && comments.size() == ExpectList::kMaxFileBytes);
  QCOMPARE(parsed(comments).boards().size(), std::size_t{1});
  // One more byte, though it is only a line break, is over the limit: the size is judged on the
  // raw bytes, not on what they hold.
  QVERIFY(!ExpectList::parse(comments + "\n", kFile, error));
  QCOMPARE(error,
           QStringLiteral("--expect: bench.txt is larger than 16 MiB, the most that is read."));
}

void ExpectListTest::shouldReadAFileAndNameOneThatCannotBeRead() {
  QTemporaryFile file;
  QVERIFY(file.open());
  file.write("02:5C:11:20:00:09\n");
  // Closing writes out what is buffered before the file is opened again by name. The file itself
  // stays until `file` is destroyed.
  file.close();
  QString error;
  const std::optional<ExpectList> list = ExpectList::read(file.fileName(), error);
  QVERIFY2(list, qPrintable(error));
  QCOMPARE(list->fileName(), file.fileName());
  QCOMPARE(boardsOf(*list), QStringLiteral("02:5C:11:20:00:09@1"));

  const QTemporaryDir dir;
  const QString absent = dir.filePath(QStringLiteral("absent.txt"));
  QVERIFY(!ExpectList::read(absent, error));
  // Only the beginning is compared, so the reason after the colon may be worded in any way.
  QVERIFY2(error.startsWith(QStringLiteral("--expect: cannot read %1: ").arg(absent)),
           qPrintable(error));
  // A directory exists but is no file to read from, and must end in the same kind of sentence, not
  // in an empty list.
  QVERIFY(!ExpectList::read(dir.path(), error));
  QVERIFY2(error.startsWith(QStringLiteral("--expect: cannot read %1").arg(dir.path())),
           qPrintable(error));
}

void ExpectListTest::shouldTellWhoIsMissingInFileOrder() {
  ExpectCheck check(parsed("# bench\n"
                           "02:5C:11:20:00:03\n"
                           "02:5C:11:20:00:01\n"
                           "02:5C:11:20:00:07\n"
                           "02:5C:11:20:00:02\n"));
  QVERIFY(!check.allAnswered());
  QVERIFY(check.noteAnswer("02-5c-11-20-00-01"));
  // The same board answers again in another spelling and still gives true: the result says that
  // the board is expected, not that it is new.
  QVERIFY(check.noteAnswer("02:5C:11:20:00:01"));
  // A stranger and a text that is no MAC both give false, and the missing lines checked below are
  // unaffected by them.
  QVERIFY(!check.noteAnswer("02:5C:11:20:00:99"));
  QVERIFY(!check.noteAnswer("not a mac"));
  QVERIFY(check.noteAnswer("025C11200002"));
  QCOMPARE(check.missingLines(),
           QStringList({QStringLiteral("Missing: 02:5C:11:20:00:03 (bench.txt line 2)"),
                        QStringLiteral("Missing: 02:5C:11:20:00:07 (bench.txt line 4)")}));
  QVERIFY(!check.allAnswered());
  // The last two answer in the reverse of file order; only when both are in does allAnswered()
  // turn true.
  QVERIFY(check.noteAnswer("02:5c:11:20:00:07"));
  QVERIFY(check.noteAnswer("02:5c:11:20:00:03"));
  QVERIFY(check.allAnswered());
  QVERIFY(check.missing().empty());
  QVERIFY(check.missingLines().isEmpty());
}

// Supplies main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(ExpectListTest)
void ExpectListTest::shouldNameHostAndAddressOfTheMissingWhenTheFileHasThem() {
  // A file name with % in it is never taken for a place to fill in.
  QString error;
  // The four rows go through the combinations of host and address: both, host only, address only,
  // neither.
  const std::optional<ExpectList> list =
      ExpectList::parse("ip,host,mac\n10.0.0.1,lab-1,02:5C:11:20:00:01\n,lab-2,02:5C:11:20:00:02\n"
                        "10.0.0.3,,02:5C:11:20:00:03\n,,02:5C:11:20:00:04\n",
                        QStringLiteral("b%1 %2.csv"), error);
  QVERIFY2(list, qPrintable(error));
  const ExpectCheck check(*list);
  // Each part appears only when the file has it, with "at" tied to the address. The name keeps its
  // %1 and %2, which filling in the sentence one argument at a time could have replaced.
  QCOMPARE(
      check.missingLines(),
      QStringList({QStringLiteral("Missing: 02:5C:11:20:00:01 lab-1 at 10.0.0.1 (b%1 %2.csv "
                                  "line 2)"),
                   QStringLiteral("Missing: 02:5C:11:20:00:02 lab-2 (b%1 %2.csv line 3)"),
                   QStringLiteral("Missing: 02:5C:11:20:00:03 at 10.0.0.3 (b%1 %2.csv line 4)"),
                   QStringLiteral("Missing: 02:5C:11:20:00:04 (b%1 %2.csv line 5)")}));
  // The refusal sentence is built on its own path, so the name with a % is tried there too.
  QVERIFY(!ExpectList::parse("02:5C:11\n", QStringLiteral("b%1.txt"), error));
  QCOMPARE(error, QStringLiteral("--expect: b%1.txt line 1: \"02:5C:11\" is not a MAC address."));
}

#include "tst_expect_list.moc"
