#include "terminal.hpp"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace vostrel::scan {

namespace {

bool writeAll(std::FILE *stream, std::string_view bytes) {
  // Binary mode: CSV lines end in CRLF already and must not become CR CR LF.
  _setmode(_fileno(stream), _O_BINARY);
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}

} // namespace

bool standardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

void ignoreBrokenPipe() {}

bool writeStandardOutput(std::string_view bytes) {
  return writeAll(stdout, bytes);
}

void writeStandardError(std::string_view bytes) {
  static_cast<void>(writeAll(stderr, bytes));
}

} // namespace vostrel::scan
