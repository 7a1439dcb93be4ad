// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_writer.hpp"

#include <optional>
#include <string>
#include <system_error>

namespace vostrel {

// Lines pass from the callers through a queue to one thread, on which run() loops. It pops a line,
// writes it with mutex_ released, then locks again to record the outcome. wake_ signals that
// thread about a new line or the stop, and idle_ signals flush() when nothing is left to wait for.
ConsoleWriter::ConsoleWriter(std::FILE *stream, ConsoleQueueLimits limits)
    : stream_(stream), queue_(limits) {}

ConsoleWriter::~ConsoleWriter() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, or run() could test its condition, miss the change and sleep through
    // the notification, leaving join() waiting forever.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void ConsoleWriter::write(std::string_view line) {
  {
    const std::lock_guard lock(mutex_);
    if (ended_ || stopping_) {
      return;
    }
    queue_.push(line);
    // Checked under the mutex, so two simultaneous first lines start one thread.
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error &) {
        // Out of threads for now: the line waits in the queue (bounded as ever) and the next
        // line tries again. Printing must never throw at the caller.
      }
    }
  }
  wake_.notify_one();
}

bool ConsoleWriter::flush(std::chrono::steady_clock::duration limit) {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last line has left it while still being written.
  return idle_.wait_for(lock, limit, [this] { return ended_ || (queue_.empty() && !writing_); });
}

bool ConsoleWriter::ended() const {
  const std::lock_guard lock(mutex_);
  return ended_;
}

bool ConsoleWriter::writeToStream(const std::string &line) {
  return std::fwrite(line.data(), 1, line.size(), stream_) == line.size() &&
         std::fflush(stream_) == 0;
}

void ConsoleWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      return;
    }
    const std::optional<std::string> line = queue_.pop();
    writing_ = true;
    lock.unlock();
    const bool written = writeToStream(*line);
    lock.lock();
    writing_ = false;
    if (!written) {
      ended_ = true;
      queue_.clear();
    }
    if (ended_ || queue_.empty()) {
      idle_.notify_all();
    }
    if (ended_) {
      return;
    }
  }
}

} // namespace vostrel
