// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

class QObject;

namespace vostrel {

// Catches SIGINT and SIGTERM from now on, before there is an event loop to quit: one that comes
// early is kept, and quits the loop at once when quitOnTerminationSignals() is called. A signal
// that is ignored (as in a shell's background job) stays ignored, here and in every function
// below. Call it first thing in main(). Does nothing where the platform has no such signals.
void catchTerminationSignals();

// Makes SIGINT and SIGTERM quit the event loop the way closing the window (or the end of a scan)
// does, so that whatever the program owns is closed and reported before the process ends. Does
// nothing where the platform has no such signals.
void quitOnTerminationSignals(QObject &context);

// From now on SIGINT and SIGTERM end the process at once, by the signal, as if nothing had
// caught them (a shell sees 130 or 143), whatever it is blocked in: for output that a reader may
// never take. Does nothing where the platform has no such signals.
void endOnTerminationSignals();

// Runs `work` with SIGINT and SIGTERM handled as quitOnTerminationSignals() handles them, except
// that they interrupt a system call blocked in `work` (it fails with EINTR) instead of restarting
// it: for a write in the middle of a run (a watch's events) that a reader may never take. The
// signal still quits the loop, so the run ends as it does on a signal at any other moment. Where
// the platform has no such signals it only runs `work`.
void interruptibleByTerminationSignalsDuring(const std::function<void()> &work);

// Whether SIGINT or SIGTERM (on Windows: Ctrl+C, Ctrl+Break, closing the console) has come since
// quitOnTerminationSignals(): the run is ending, and a write interrupted by it is not retried.
[[nodiscard]] bool terminationRequested() noexcept;

// Keeps a reader that goes away (`vostrel-discoverer | head -n 2`) from ending the program:
// writes to it fail instead, which ends console output and nothing else. Process-wide; call it
// before anything is written.
void ignoreBrokenPipes();

} // namespace vostrel
