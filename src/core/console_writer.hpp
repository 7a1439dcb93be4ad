// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/console_queue.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

namespace vostrel {

// Writes console lines to a stream from a thread of its own, so that whoever prints (the UI
// thread) never waits for the reader: a line is queued (or dropped, see ConsoleLineQueue) and
// the call returns at once. Each line is written and flushed on its own, so a pipe, `tee` or a
// log viewer sees it as soon as the writer gets to it.
//
// The thread starts with the first line, so a program that prints nothing has none. When a
// write fails (the reader went away, the disk is full), console output ends for good: waiting
// lines are dropped, later lines are ignored, and nothing else happens.
class ConsoleWriter {
public:
  explicit ConsoleWriter(std::FILE *stream, ConsoleQueueLimits limits = kDefaultConsoleQueueLimits);
  // Stops after the line being written; lines still waiting are not written (`flush` first to
  // keep them). Waits for that line, so it must not be used while the reader stalls.
  ~ConsoleWriter();
  ConsoleWriter(const ConsoleWriter &) = delete;
  ConsoleWriter &operator=(const ConsoleWriter &) = delete;

  // Queues one line (escaped, without its LF). Safe from any thread.
  void write(std::string_view line);
  // Waits until every line queued so far has been written, or output has ended, or `limit` has
  // passed. True unless the limit passed with lines still waiting or being written.
  [[nodiscard]] bool flush(std::chrono::steady_clock::duration limit);
  // Whether a write failed, which ends output for good.
  [[nodiscard]] bool ended() const;

private:
  void run();
  [[nodiscard]] bool writeToStream(const std::string &line);

  std::FILE *stream_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  ConsoleLineQueue queue_;
  bool writing_ = false;
  bool ended_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

} // namespace vostrel
