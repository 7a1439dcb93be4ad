// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace vostrel {

// Writes one already escaped line to the console and returns at once: the line is queued for a
// writer thread that writes and flushes it (see ConsoleWriter), or it goes to the sink installed
// for tests. Safe to call from any thread; one line is never torn and the lines of one thread
// keep their order. The sink runs under the console lock, so it must not write console lines.
void writeConsoleLine(std::string_view escapedUtf8);
// Convenience: escape network text and write it.
void printLatin1Line(std::string_view latin1);
// Convenience: escape Unicode text and write it.
void printUtf8Line(std::string_view utf8);

// Replaces where console lines go (tests); an empty function restores the destination. A sink
// is called in the printing thread, before writeConsoleLine returns.
using ConsoleSink = std::function<void(std::string_view escapedUtf8)>;
void setConsoleSink(ConsoleSink sink);

// Where console lines go: standard output unless a program chooses otherwise (a program that
// prints its own results on standard output can send them to standard error, or nowhere).
enum class ConsoleDestination { standardOutput, standardError, none };
void setConsoleDestination(ConsoleDestination destination);

// Waits until the lines written so far have reached their stream (or output ended after a write
// error), at most `limit`; true when nothing is left waiting.
[[nodiscard]] bool flushConsole(std::chrono::steady_clock::duration limit);

// How long a program's last lines may take to reach a reader at exit: a reader that reads gets
// them, one that stalls does not keep the program from ending.
inline constexpr std::chrono::seconds kConsoleExitDrainLimit{1};

// The end of a program that writes console lines: returns once they are all written (within
// kConsoleExitDrainLimit), or else ends the process at once with `status`. Normal exit does the
// same (with status 1 when lines are left, as the program does not know its status there);
// calling this first lets a program that quits on request keep its own status.
void finishConsole(int status);

} // namespace vostrel
