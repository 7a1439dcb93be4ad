// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/utf8_text.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vostrel {
namespace {

struct TextCase {
  std::string name;
  std::string given;
  std::string kept;
};

void PrintTo(const TextCase &row, std::ostream *out) {
  *out << row.name;
}

class Utf8TextMade : public testing::TestWithParam<TextCase> {};

TEST_P(Utf8TextMade, holdsValidUtf8Only) {
  EXPECT_EQ(Utf8Text(GetParam().given).bytes(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8Text, Utf8TextMade,
    testing::Values(
        TextCase{"validTextKeptAsItIs", "lan\xC3\xA4 \xF0\x9F\x94\x8C",
                 "lan\xC3\xA4 \xF0\x9F\x94\x8C"},
        TextCase{"anEncodedReplacementCharacterIsKept", "a\xEF\xBF\xBD", "a\xEF\xBF\xBD"},
        TextCase{"aLatin1ByteBecomesAReplacementCharacter", "lan\xE4", "lan\xEF\xBF\xBD"},
        TextCase{"aCutSequenceAtTheEndBecomesOne", "a\xE2\x80", "a\xEF\xBF\xBD"},
        TextCase{"aSurrogateBecomesOnePerByte", "\xED\xA0\x80",
                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        TextCase{"validTextAfterAnInvalidByteIsKept", "\xFF\xE2\x80\xA6",
                 "\xEF\xBF\xBD\xE2\x80\xA6"}),
    rowName<TextCase>);

} // namespace
} // namespace vostrel
