// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

class QObject;

namespace vostrel {

// Makes SIGINT and SIGTERM quit the event loop the way closing the window (or the end of a scan)
// does, so that whatever the program owns is closed and reported before the process ends. Does
// nothing where the platform has no such signals.
void quitOnTerminationSignals(QObject &context);

// From now on SIGINT and SIGTERM end the process at once, by the signal, as if nothing had
// caught them (a shell sees 130 or 143), whatever it is blocked in: for output that a reader may
// never take. Does nothing where the platform has no such signals.
void endOnTerminationSignals();

// Runs `work` with SIGINT and SIGTERM ending the process at once, as endOnTerminationSignals()
// does, and then gives them back their earlier handling: for a write in the middle of a run
// (a watch's events) that a reader may never take. Where the platform has no such signals it
// only runs `work`.
void endOnTerminationSignalsDuring(const std::function<void()> &work);

// Keeps a reader that goes away (`vostrel-discoverer | head -n 2`) from ending the program:
// writes to it fail instead, which ends console output and nothing else. Process-wide; call it
// before anything is written.
void ignoreBrokenPipes();

} // namespace vostrel
