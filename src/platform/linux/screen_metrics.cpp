// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/screen_metrics.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <stdexcept>

namespace vostrel {

ScreenResolution getScreenResolution() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    throw std::runtime_error("No primary screen is available");
  }
  // Device pixels, as the system counts them, not Qt's scaled logical pixels.
  const double ratio = screen->devicePixelRatio();
  const QSize size = screen->size();
  return {std::round(size.width() * ratio), std::round(size.height() * ratio)};
}

} // namespace vostrel
