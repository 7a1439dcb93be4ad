// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

// The console's output (printLatin1Line and friends) comes with its text rules.
#include "core/console_output.hpp"

#include <string>
#include <string_view>

namespace vostrel {

// Console lines are single lines of UTF-8 that cannot drive a terminal: TAB, LF, CR and the
// backslash become \t \n \r \\; every other C0 control, DEL and C1 control becomes \xHH (lower
// case); everything else is written as its UTF-8 encoding.

// `latin1`: network text, one char per byte, each byte being the character code (ISO 8859-1).
[[nodiscard]] std::string escapeLatin1ForConsole(std::string_view latin1);
// `utf8`: text that is already Unicode (error messages); invalid sequences become U+FFFD, and
// the line separators, bidi and invisible format controls become \u{hhhh}.
[[nodiscard]] std::string escapeUtf8ForConsole(std::string_view utf8);

} // namespace vostrel
