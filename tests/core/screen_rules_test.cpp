// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/screen_rules.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <ostream>
#include <string>

namespace vostrel {
namespace {

struct WindowCase {
  std::string name;
  double screenWidth;
  double screenHeight;
  WindowSize window;
};

void PrintTo(const WindowCase &row, std::ostream *out) {
  *out << row.name;
}

class ChooseWindowSize : public testing::TestWithParam<WindowCase> {};

TEST_P(ChooseWindowSize, picksLargeOnlyAboveFullHd) {
  EXPECT_EQ(chooseWindowSize(GetParam().screenWidth, GetParam().screenHeight), GetParam().window);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ChooseWindowSize,
    testing::Values(WindowCase{"fullHdIsStandard", 1920, 1080, kStandardWindow},
                    WindowCase{"oneWiderIsLarge", 1921, 1080, kLargeWindow},
                    WindowCase{"oneTallerIsLarge", 1920, 1081, kLargeWindow},
                    WindowCase{"qhdIsLarge", 2560, 1440, kLargeWindow},
                    WindowCase{"laptopIsStandard", 1366, 768, kStandardWindow},
                    WindowCase{"smallerThanWindowIsNotClamped", 1024, 768, kStandardWindow},
                    WindowCase{"portraitIsLargeByHeight", 1080, 1920, kLargeWindow},
                    WindowCase{"zeroWidthTallIsLarge", 0, 1200, kLargeWindow},
                    WindowCase{"zeroWidthShortIsStandard", 0, 900, kStandardWindow},
                    WindowCase{"fractionAboveThresholdIsLarge", 1920.5, 1080, kLargeWindow}),
    rowName<WindowCase>);

struct RealCase {
  std::string name;
  double value;
  std::string text;
};

void PrintTo(const RealCase &row, std::ostream *out) {
  *out << row.name;
}

class FormatReal : public testing::TestWithParam<RealCase> {};

TEST_P(FormatReal, printsShortestRoundTripWithFraction) {
  EXPECT_EQ(formatReal(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Reals, FormatReal,
    testing::Values(RealCase{"wholeNumberGetsPointZero", 1920, "1920.0"},
                    RealCase{"zero", 0, "0.0"}, RealCase{"negativeZeroKeepsItsSign", -0.0, "-0.0"},
                    RealCase{"negativeWhole", -5, "-5.0"}, RealCase{"half", 0.5, "0.5"},
                    RealCase{"tenthIsShortest", 0.1, "0.1"},
                    RealCase{"int32Min", -2147483648.0, "-2147483648.0"},
                    RealCase{"largeWholeInFixedDigits", 1e21, "1000000000000000000000.0"},
                    RealCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), "NaN"},
                    RealCase{"infinity", std::numeric_limits<double>::infinity(), "Infinity"},
                    RealCase{"negativeInfinity", -std::numeric_limits<double>::infinity(),
                             "-Infinity"}),
    rowName<RealCase>);

TEST(ScreenResolutionLine, printsBothSizesAsReals) {
  EXPECT_EQ(screenResolutionLine(1920, 1080), "Actual screen resolution: 1920.0 x 1080.0");
  EXPECT_EQ(screenResolutionLine(0, 0), "Actual screen resolution: 0.0 x 0.0");
}

double readBack(const std::string &text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(error, std::errc{}) << text;
  EXPECT_EQ(end, text.data() + text.size()) << text;
  return value;
}

TEST(FormatReal, extremeFiniteValuesReadBack) {
  for (const double value : {std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(), 1.0 / 3.0, -2.5e-8}) {
    EXPECT_EQ(readBack(formatReal(value)), value);
  }
}

} // namespace
} // namespace vostrel
