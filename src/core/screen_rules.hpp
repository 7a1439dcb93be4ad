// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace vostrel {

struct WindowSize {
  double width;
  double height;
  friend bool operator==(const WindowSize &, const WindowSize &) = default;
};

inline constexpr WindowSize kStandardWindow{1280.0, 720.0};
inline constexpr WindowSize kLargeWindow{1500.0, 950.0};

// The standard window unless the screen is strictly wider than 1920 or taller than 1080. The
// result is never clamped to the screen.
[[nodiscard]] WindowSize chooseWindowSize(double screenWidth, double screenHeight) noexcept;

// A real as the shortest decimal that reads back as the same value, always with a fractional
// part: 1920.0, 0.0, -5.0, 0.5.
[[nodiscard]] std::string formatReal(double value);

// "Actual screen resolution: 1920.0 x 1080.0"
[[nodiscard]] std::string screenResolutionLine(double width, double height);

} // namespace vostrel
