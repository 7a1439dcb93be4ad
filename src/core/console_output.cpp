// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_output.hpp"

#include "core/console_text.hpp"
#include "core/console_writer.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace vostrel {
namespace {

struct Console {
  std::mutex mutex;
  ConsoleSink sink;
  ConsoleDestination destination = ConsoleDestination::standardOutput;
  // One writer per stream, made with its first line.
  std::array<ConsoleWriter *, 2> writers{};
  bool exitHookInstalled = false;
};

// Never destroyed, nor are its writers: lines may still be printed while the process ends, and
// a writer's thread may be blocked on a reader that stalls until the very end. Such a thread
// cannot be stopped portably (nor would making standard output non-blocking be harmless: the
// flag belongs to the open file, shared with the shell and the rest of a pipeline). So the
// thread is left to the end of the process, and the end never waits for it longer than
// kConsoleExitDrainLimit.
Console &console() {
  static Console *const instance = new Console;
  return *instance;
}

void drainAtExit() {
  // Past the limit a writer may hold the stream's lock inside fwrite; std::exit would go on to
  // flush that stream and wait for it, so the process ends here instead.
  if (!flushConsole(kConsoleExitDrainLimit)) {
    std::_Exit(EXIT_FAILURE);
  }
}

ConsoleWriter &writerFor(Console &c, ConsoleDestination destination) {
  const bool toOutput = destination == ConsoleDestination::standardOutput;
  ConsoleWriter *&writer = c.writers[toOutput ? 0 : 1];
  if (writer == nullptr) {
    writer = new ConsoleWriter(toOutput ? stdout : stderr);
    if (!c.exitHookInstalled) {
      // Short-lived programs keep their last lines without doing anything at exit.
      c.exitHookInstalled = std::atexit(drainAtExit) == 0;
    }
  }
  return *writer;
}

} // namespace

void writeConsoleLine(std::string_view escapedUtf8) {
  Console &c = console();
  const std::lock_guard lock(c.mutex);
  if (c.sink) {
    c.sink(escapedUtf8);
    return;
  }
  if (c.destination == ConsoleDestination::none) {
    return;
  }
  writerFor(c, c.destination).write(escapedUtf8);
}

void printLatin1Line(std::string_view latin1) {
  writeConsoleLine(escapeLatin1ForConsole(latin1));
}

void printUtf8Line(std::string_view utf8) {
  writeConsoleLine(escapeUtf8ForConsole(utf8));
}

void setConsoleSink(ConsoleSink sink) {
  Console &c = console();
  const std::lock_guard lock(c.mutex);
  c.sink = std::move(sink);
}

void setConsoleDestination(ConsoleDestination destination) {
  Console &c = console();
  const std::lock_guard lock(c.mutex);
  c.destination = destination;
}

bool flushConsole(std::chrono::steady_clock::duration limit) {
  Console &c = console();
  std::array<ConsoleWriter *, 2> writers{};
  {
    const std::lock_guard lock(c.mutex);
    writers = c.writers;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool flushed = true;
  for (ConsoleWriter *writer : writers) {
    if (writer != nullptr) {
      flushed = writer->flush(deadline - std::chrono::steady_clock::now()) && flushed;
    }
  }
  return flushed;
}

void finishConsole(int status) {
  if (!flushConsole(kConsoleExitDrainLimit)) {
    std::_Exit(status);
  }
}

} // namespace vostrel
