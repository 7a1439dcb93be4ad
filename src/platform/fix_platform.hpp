// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/off_subnet_fix.hpp"

namespace vostrel {

// The system this program is built for, whose command for adding an address a fix gives.
[[nodiscard]] FixPlatform buildFixPlatform() noexcept;

} // namespace vostrel
