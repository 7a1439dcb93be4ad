// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "strict_readers.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The readers are the fuzz checks' judges of the writers: they must take what the standards
// allow and refuse the rest, or a writer's slip would pass unseen.
namespace vostrel::fuzz {
namespace {

using namespace std::string_literals;
using Records = std::vector<std::vector<std::string>>;

struct CsvCase {
  std::string name;
  std::string text;
  std::optional<Records> records;
};

void PrintTo(const CsvCase &row, std::ostream *out) {
  *out << row.name;
}

class StrictCsv : public testing::TestWithParam<CsvCase> {};

TEST_P(StrictCsv, readsOnlyRfc4180) {
  EXPECT_EQ(readCsv(GetParam().text), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4180, StrictCsv,
    testing::Values(CsvCase{"bareAndQuotedFieldsWithCrlf", "a,\"b\"\r\nc,d\r\n",
                            Records{{"a", "b"}, {"c", "d"}}},
                    CsvCase{"lastLineEndIsOptional", "a,b\r\nc,d", Records{{"a", "b"}, {"c", "d"}}},
                    CsvCase{"quotedFieldHoldsQuotesCommasAndLineBreaks", "\"x\"\"y,\r\nz\n\"\r\n",
                            Records{{"x\"y,\r\nz\n"}}},
                    CsvCase{"emptyFields", ",\"\"\r\n", Records{{"", ""}}},
                    CsvCase{"bareLineFeedIsNoLineEnd", "a\nb\r\n", std::nullopt},
                    CsvCase{"loneCarriageReturn", "a\rb\r\n", std::nullopt},
                    CsvCase{"quoteInsideABareField", "a\"b\r\n", std::nullopt},
                    CsvCase{"textAfterTheClosingQuote", "\"a\"b\r\n", std::nullopt},
                    CsvCase{"unterminatedQuote", "\"a\r\n", std::nullopt},
                    CsvCase{"recordsOfDifferentWidth", "a,b\r\nc\r\n", std::nullopt}),
    rowName<CsvCase>);

struct JsonCase {
  std::string name;
  std::string text;
  std::optional<JsonMembers> members;
};

void PrintTo(const JsonCase &row, std::ostream *out) {
  *out << row.name;
}

class StrictJson : public testing::TestWithParam<JsonCase> {};

TEST_P(StrictJson, readsOnlyRfc8259ObjectsOfStrings) {
  EXPECT_EQ(readJsonObjectOfStrings(GetParam().text), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc8259, StrictJson,
    testing::Values(
        JsonCase{"membersInOrder", R"({"a":"b","c":""})", JsonMembers{{U"a", U"b"}, {U"c", U""}}},
        JsonCase{"whiteSpaceBetweenTokens", " {\t\"a\" :\r\n\"b\" } ", JsonMembers{{U"a", U"b"}}},
        JsonCase{"emptyObject", "{}", JsonMembers{}},
        JsonCase{"everyShortEscape", R"({"k":"\"\\\/\b\f\n\r\t"})",
                 JsonMembers{{U"k", U"\"\\/\b\f\n\r\t"}}},
        JsonCase{"unicodeEscapesAndASurrogatePair", R"({"k":"\u00e9\u00C9\ud83d\ude00"})",
                 JsonMembers{{U"k", U"\u00e9\u00c9\U0001F600"}}},
        JsonCase{"utf8Text", "{\"k\":\"\xC3\xA9\"}", JsonMembers{{U"k", U"\u00e9"}}},
        JsonCase{"rawControlCharacter", "{\"k\":\"\x01\"}", std::nullopt},
        JsonCase{"unknownEscape", R"({"k":"\x41"})", std::nullopt},
        JsonCase{"shortUnicodeEscape", R"({"k":"\u00e"})", std::nullopt},
        JsonCase{"loneHighSurrogate", R"({"k":"\ud83d"})", std::nullopt},
        JsonCase{"loneLowSurrogate", R"({"k":"\ude00"})", std::nullopt},
        JsonCase{"invalidUtf8", "{\"k\":\"\xC3\"}", std::nullopt},
        JsonCase{"trailingComma", R"({"a":"b",})", std::nullopt},
        JsonCase{"duplicateKey", R"({"a":"b","a":"c"})", std::nullopt},
        JsonCase{"nonStringValue", R"({"a":1})", std::nullopt},
        JsonCase{"textAfterTheObject", R"({"a":"b"}x)", std::nullopt},
        JsonCase{"unterminatedString", R"({"a":"b})", std::nullopt}),
    rowName<JsonCase>);

} // namespace
} // namespace vostrel::fuzz
