// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/fix_platform.hpp"

namespace vostrel {

FixPlatform buildFixPlatform() noexcept {
  return FixPlatform::Windows;
}

} // namespace vostrel
