#pragma once

#include <functional>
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

// Writes one already escaped line to standard output and flushes it, or hands it to the sink
// installed for tests. Safe to call from any thread (one line is never torn). The sink runs
// under the console lock, so it must not write console lines itself.
void writeConsoleLine(std::string_view escapedUtf8);
// Convenience: escape network text and write it.
void printLatin1Line(std::string_view latin1);
// Convenience: escape Unicode text and write it.
void printUtf8Line(std::string_view utf8);

// Replaces where console lines go (tests); an empty function restores standard output.
using ConsoleSink = std::function<void(std::string_view escapedUtf8)>;
void setConsoleSink(ConsoleSink sink);

} // namespace vostrel
