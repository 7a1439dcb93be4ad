// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace vostrel::bench {

// Why `line` (one console line without its LF) is not a clean line of this program, or an
// empty view when it is: it must be valid UTF-8 with no control character (C0, DEL, C1), start
// like one of the program's own lines, and a received datagram's line must end with its sender,
// so that a line break smuggled in by a device shows up as a line that breaks these rules.
[[nodiscard]] std::string_view consoleLineProblem(std::string_view line);

} // namespace vostrel::bench
