// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

// The console's output (printLatin1Line and friends) comes with its text rules.
#include "core/console_output.hpp"

#include <cstddef>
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

// One code point of `text` from byte `at` (which must be inside it), as strict UTF-8 reads it
// (no overlong forms, no surrogates, nothing above U+10FFFF). An invalid sequence is one U+FFFD
// per maximal subpart, as Unicode recommends.
struct Decoded {
  char32_t codePoint;
  std::size_t length; // bytes consumed; an invalid sequence consumes its maximal valid prefix
};
[[nodiscard]] Decoded decodeUtf8(std::string_view text, std::size_t at) noexcept;

} // namespace vostrel
