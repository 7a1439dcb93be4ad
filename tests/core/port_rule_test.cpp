// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/port_rule.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace vostrel {
namespace {

struct PortCase {
  std::string name;
  std::u16string text;
  std::int64_t port;
};

void PrintTo(const PortCase &row, std::ostream *out) {
  *out << row.name;
}

class PortFromInput : public testing::TestWithParam<PortCase> {};

TEST_P(PortFromInput, readsTheTextAsAnIntegerLiteral) {
  EXPECT_EQ(portFromInput(GetParam().text), GetParam().port);
}

constexpr std::int64_t kDefault = 30303;
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    PortTexts, PortFromInput,
    testing::Values(
        PortCase{"emptyTextGivesDefault", u"", kDefault},
        PortCase{"whiteSpaceOnlyGivesDefault", u" \t\r\n", kDefault},
        PortCase{"lettersGiveDefault", u"abc", kDefault},
        PortCase{"decimalPointGivesDefault", u"4000.5", kDefault},
        PortCase{"innerSpaceGivesDefault", u"40 000", kDefault},
        PortCase{"spacesAroundAreIgnored", u" 40000 ", 40000},
        PortCase{"plusSignIsAccepted", u"+40000", 40000},
        PortCase{"minusSignGivesNegative", u"-1", -1},
        PortCase{"signAloneGivesDefault", u"+", kDefault},
        PortCase{"twoSignsGiveDefault", u"+-1", kDefault},
        PortCase{"spaceAfterSignGivesDefault", u"- 1", kDefault},
        PortCase{"trailingLetterGivesDefault", u"12a", kDefault},
        PortCase{"underscoreGivesDefault", u"30_303", kDefault},
        PortCase{"leadingZeroIsStillDecimal", u"010", 10}, PortCase{"hexLiteral", u"0x7531", 30001},
        PortCase{"hexWithUpperCasePrefixAndDigits", u"0X765F", 30303},
        PortCase{"signedHexLiteral", u"-0x1", -1},
        PortCase{"hexPrefixAloneGivesDefault", u"0x", kDefault},
        PortCase{"hexWithNonHexDigitGivesDefault", u"0x12g", kDefault},
        PortCase{"int64MaxParses", u"9223372036854775807", kMax},
        PortCase{"int64MaxPlusOneGivesDefault", u"9223372036854775808", kDefault},
        PortCase{"int64MinParses", u"-9223372036854775808", kMin},
        PortCase{"belowInt64MinGivesDefault", u"-9223372036854775809", kDefault},
        PortCase{"manyLeadingZerosStillFit", u"000000000000000000000000040000", 40000},
        PortCase{"sixteenHexDigitsAreTwosComplement", u"0xFFFFFFFFFFFFFFFF", -1},
        PortCase{"hexAboveInt64MaxWraps", u"0x8000000000000000", kMin},
        PortCase{"seventeenSignificantHexDigitsGiveDefault", u"0x10000000000000000", kDefault},
        PortCase{"leadingHexZerosAreNotSignificant", u"0x0000000000000000000000001", 1},
        PortCase{"unicodeSpacesAreTrimmed", u"\u00A0\u2003\u3000 30304\u2029\u202F\uFEFF", 30304},
        PortCase{"nextLineAndOghamSpaceAreTrimmed", u"\u0085\u168030304\u205F\u0085", 30304},
        PortCase{"zeroWidthSpaceIsNotWhiteSpace", u"\u200B30304", kDefault},
        PortCase{"innerNoBreakSpaceGivesDefault", u"303\u00A004", kDefault},
        PortCase{"fullWidthDigitsAreNotDigits", u"\uFF13\uFF10", kDefault}),
    rowName<PortCase>);

} // namespace
} // namespace vostrel
