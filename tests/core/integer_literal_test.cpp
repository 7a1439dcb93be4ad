// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/integer_literal.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace vostrel {
namespace {

// Fixes which texts are read as integers under which syntax switches, and what happens at and past
// the bound: a refused text gives an empty optional, not a clipped or wrapped number. Each row of
// the table is read once as bytes and once as UTF-16 and must give the same answer. A separate
// test covers readIntegerLiteral, which reports sign, base and magnitude apart.
constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

// The syntax switches and the bound, as the scanner's and the simulator's options use them. The
// port rule's signed and white-space cases are in port_rule_test.cpp.
struct UnsignedCase {
  std::string name;
  std::string text;
  IntegerLiteralSyntax syntax;
  std::uint64_t max;
  std::optional<std::uint64_t> value;
};

void PrintTo(const UnsignedCase &row, std::ostream *out) {
  *out << row.name;
}

class ReadUnsignedLiteral : public testing::TestWithParam<UnsignedCase> {};

// Bytes and UTF-16 text read the same ASCII literal alike.
TEST_P(ReadUnsignedLiteral, readsBytesAndUtf16Alike) {
  const UnsignedCase &row = GetParam();
  // Copying byte by byte is a correct widening only for ASCII; a row with a byte above 0x7F would
  // need a real conversion.
  const std::u16string wide(row.text.begin(), row.text.end());
  EXPECT_EQ(readUnsignedLiteral(row.text, row.syntax, row.max), row.value);
  EXPECT_EQ(readUnsignedLiteral(wide, row.syntax, row.max), row.value);
}

// The default refuses hex and surrounding spaces; the other two constants each open one switch.
constexpr IntegerLiteralSyntax kDecimal{};
constexpr IntegerLiteralSyntax kHex{.hex = true};
constexpr IntegerLiteralSyntax kSpaced{.whiteSpaceAround = true};

// 18446744073709551615 is 2^64 - 1 and still read; one more is refused. Leading zeros do not count
// towards the size, so a long run of them before 10 gives 10. Allowing hex changes nothing without
// the prefix: "12a" is refused under kHex too.
INSTANTIATE_TEST_SUITE_P(
    Literals, ReadUnsignedLiteral,
    testing::Values(
        UnsignedCase{"decimal", "30303", kDecimal, 65535, 30303},
        UnsignedCase{"leadingZerosAreDecimal", "0000000000000000000000010", kDecimal, 65535, 10},
        UnsignedCase{"emptyIsNothing", "", kDecimal, 65535, std::nullopt},
        UnsignedCase{"valueAtTheBoundIsRead", "65535", kDecimal, 65535, 65535},
        UnsignedCase{"valuePastTheBoundIsNothing", "65536", kDecimal, 65535, std::nullopt},
        UnsignedCase{"largest64BitValueIsRead", "18446744073709551615", kDecimal, kMax64, kMax64},
        UnsignedCase{"past64BitsIsNothingNotAWrap", "18446744073709551616", kDecimal, kMax64,
                     std::nullopt},
        UnsignedCase{"hexIsNotReadUnlessAllowed", "0x10", kDecimal, 65535, std::nullopt},
        UnsignedCase{"hexWhereAllowed", "0Xff", kHex, 65535, 255},
        UnsignedCase{"hexPrefixAloneIsNothing", "0x", kHex, 65535, std::nullopt},
        UnsignedCase{"hexPast64BitsIsNothing", "0x10000000000000000", kHex, kMax64, std::nullopt},
        UnsignedCase{"hexDigitInDecimalIsNothing", "12a", kHex, 65535, std::nullopt},
        UnsignedCase{"plusSignIsNothing", "+5", kDecimal, 65535, std::nullopt},
        UnsignedCase{"minusSignIsNothingEvenWithSignAllowed", "-1",
                     IntegerLiteralSyntax{.sign = true}, kMax64, std::nullopt},
        UnsignedCase{"spacesAreNothingUnlessAllowed", " 5", kDecimal, 65535, std::nullopt},
        UnsignedCase{"spacesAroundWhereAllowed", "\t5 \r\n", kSpaced, 65535, 5},
        UnsignedCase{"innerSpaceIsNothing", "5 0", kSpaced, 65535, std::nullopt}),
    rowName<UnsignedCase>);

TEST(ReadIntegerLiteral, keepsTheSignAndTheBaseApartFromTheDigits) {
  // U+00A0 and U+3000 are spaces outside ASCII, which must be dropped around the literal just as a
  // blank or tab is.
  const std::optional<IntegerLiteral> literal =
      readIntegerLiteral(u"\u00A0-0x8000000000000000\u3000", {true, true, true});
  ASSERT_TRUE(literal.has_value());
  EXPECT_TRUE(literal->negative);
  EXPECT_TRUE(literal->hex);
  // 2^63 is one more than the largest signed 64-bit value; it fits because the magnitude is
  // unsigned and the minus is kept apart.
  EXPECT_EQ(literal->magnitude, std::uint64_t{1} << 63);
}

} // namespace
} // namespace vostrel
