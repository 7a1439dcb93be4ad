// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/terminal.hpp"

#include "platform/termination_signals.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vostrel::scan {

namespace {

bool readerGone = false;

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

bool writeStandardOutput(std::string_view bytes) {
  if (writeAll(STDOUT_FILENO, bytes)) {
    return true;
  }
  readerGone = readerGone || errno == EPIPE;
  return false;
}

bool standardOutputReaderGone() {
  return readerGone;
}

bool standardOutputPipeClosed() {
  struct stat status {};
  if (readerGone || ::fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode)) {
    return readerGone;
  }
  // A pipe's writing end reports an error once no reader is left.
  pollfd descriptor{STDOUT_FILENO, 0, 0};
  readerGone = ::poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLERR) != 0;
  return readerGone;
}

void writeStandardError(std::string_view bytes) {
  static_cast<void>(writeAll(STDERR_FILENO, bytes));
}

} // namespace vostrel::scan
