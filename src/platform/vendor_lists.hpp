// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace vostrel {

// The folder of the IEEE lists that name each MAC address's manufacturer, where this system's
// package puts them: Debian's ieee-data package on Linux, the folder that the installer and the
// zip carry beside the program on Windows. Both front ends read it.
[[nodiscard]] QString vendorListDirectory();

} // namespace vostrel
