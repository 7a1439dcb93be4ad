// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

// The console's output (printLatin1Line and friends) comes with its text rules.
#include "core/console_output.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace vostrel {

// Console lines are single lines of UTF-8 that cannot drive a terminal nor hide a character:
// TAB, LF, CR and the backslash become \t \n \r \\; every other character that is not shown as
// it is (see isShownAsIs) becomes \xHH below U+0100 and \u{hhhh} (four to six digits) above,
// in lower case; everything else is written as its UTF-8 encoding.

// Whether console text writes the code point as it is (the backslash aside, which is doubled):
// the space and every visible character; not the controls, format characters, private-use
// characters, surrogates, unassigned code points, line and paragraph separators, spaces other
// than U+0020 and variation selectors (the general categories Cc, Cf, Co, Cs, Cn, Zl, Zp, Zs).
[[nodiscard]] bool isShownAsIs(char32_t codePoint) noexcept;

// `latin1`: network text, one char per byte, each byte being the character code (ISO 8859-1):
// the controls, DEL to the no-break space (0x7F to 0xA0) and the soft hyphen (0xAD) are escaped.
[[nodiscard]] std::string escapeLatin1ForConsole(std::string_view latin1);
// `utf8`: text that is already Unicode (error messages); invalid sequences become U+FFFD.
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
