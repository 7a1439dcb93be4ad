// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/screen_rules.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace vostrel {

WindowSize chooseWindowSize(double screenWidth, double screenHeight) noexcept {
  constexpr double kLargeScreenWidth = 1920.0;
  constexpr double kLargeScreenHeight = 1080.0;
  if (screenWidth > kLargeScreenWidth || screenHeight > kLargeScreenHeight) {
    return kLargeWindow;
  }
  return kStandardWindow;
}

std::string formatReal(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Infinity" : "Infinity";
  }
  // The longest shortest-round-trip fixed form of a double is about 330 characters (the
  // smallest subnormal: "0." then 323 zeros and 2 digits; the largest finite has 309 digits).
  std::array<char, 400> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
  if (text.find('.') == std::string::npos) {
    text += ".0";
  }
  return text;
}

std::string screenResolutionLine(double width, double height) {
  return "Actual screen resolution: " + formatReal(width) + " x " + formatReal(height);
}

} // namespace vostrel
