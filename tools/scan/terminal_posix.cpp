// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "terminal.hpp"

#include "discovery/termination_signals.hpp"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace vostrel::scan {

namespace {

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        // Interrupted by SIGINT or SIGTERM while the write may block (a watch's events): the
        // run is ending, and a reader that takes nothing would block the retry for good.
        if (terminationRequested()) {
          return false;
        }
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

} // namespace

bool standardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void ignoreBrokenPipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

bool writeStandardOutput(std::string_view bytes) {
  return writeAll(STDOUT_FILENO, bytes);
}

void writeStandardError(std::string_view bytes) {
  static_cast<void>(writeAll(STDERR_FILENO, bytes));
}

} // namespace vostrel::scan
