// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace vostrel {

struct ScreenResolution {
  double width;
  double height;
};

// The primary screen's width and height in device pixels, as whole-number reals. On Windows the
// system library is opened by name and the function looked up at each call; elsewhere Qt's
// primary screen answers. Throws std::runtime_error when the system cannot be asked.
[[nodiscard]] ScreenResolution getScreenResolution();

} // namespace vostrel
