// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "scan_options.hpp"

#include "discovery/datagram_socket.hpp"

#include <QStringList>

#include <functional>
#include <string_view>

namespace vostrel::scan {

// How vostrel-scan ends, as its manual page lists the statuses.
enum class ExitStatus {
  // Devices listed, a watch ended by a signal or its reader, help or version printed.
  Success = 0,
  // No device answered, fewer than --count did, nothing to list, or the text not written.
  NotFound = 1,
  // A usage error, nothing sent, output that failed, or an unexpected error.
  Failure = 2,
  // A board of --expect did not answer.
  ExpectedMissing = 3,
};

// Where a command writes: the process's standard output and error, or a test's buffers.
struct CommandStreams {
  // All of `bytes` unchanged; false when they could not be written.
  std::function<bool(std::string_view bytes)> out;
  std::function<void(std::string_view bytes)> err;
  // A write to `out` failed because its reader went away (`| head`): no error.
  std::function<bool()> outReaderGone = [] { return false; };
  // `out` is a pipe whose reader has gone, found without writing to it.
  std::function<bool()> outPipeClosed = [] { return false; };
  // A person watches standard error: progress and the watch's first line are shown.
  bool errIsTerminal = false;
};

// The process's own standard output and error.
[[nodiscard]] CommandStreams standardStreams();

// One run of vostrel-scan: parses its arguments, scans or watches through `layer` and writes
// what it found and what went wrong to `streams`. Runs its own event loop until it is done (or
// until the application is told to quit, as a termination signal does).
class ScanProgram {
public:
  ScanProgram(SocketLayer &layer, CommandStreams streams);

  // `arguments` as the process got them, the program's name first.
  [[nodiscard]] ExitStatus run(const QStringList &arguments);

private:
  [[nodiscard]] ExitStatus printed(std::string_view text);
  [[nodiscard]] ExitStatus listInterfaces();
  [[nodiscard]] ExitStatus scan(const ScanOptions &options);

  SocketLayer &layer_;
  CommandStreams streams_;
};

} // namespace vostrel::scan
