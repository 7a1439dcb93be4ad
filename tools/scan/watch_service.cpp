// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_service.hpp"

#include "scanner.hpp"
#include "watch_boards.hpp"

namespace vostrel::scan {

// Scanner signals drive everything here: each round is stamped with the steady clock and passed to
// the boards, whose timing then decides whether a watchdog tick notifies. Construct this before
// the scanner's first round, or that round's signals are missed.
WatchService::WatchService(Scanner &scanner, WatchBoards &boards,
                           std::chrono::milliseconds interval)
    : scanner_(scanner), boards_(boards), interval_(interval) {
  connect(&scanner_, &Scanner::roundStarted, this, &WatchService::roundStarted);
  connect(&scanner_, &Scanner::roundRequestsSent, this,
          [this] { boards_.roundRequestsSent(std::chrono::steady_clock::now()); });
  if (const auto period = notifier_.watchdogPeriod()) {
    watchdog_.setTimerType(Qt::PreciseTimer);
    // A 30 s period ticks every 10 s; one under 3 ms would truncate to 0, making the timer fire on
    // every event loop pass.
    watchdog_.setInterval(
        std::max(std::chrono::duration_cast<std::chrono::milliseconds>(*period / 3),
                 std::chrono::milliseconds(1)));
    connect(&watchdog_, &QTimer::timeout, this, &WatchService::watchdogTick);
  }
}

void WatchService::roundStarted() {
  boards_.roundStarted(scanner_.roundInterfaces(), std::chrono::steady_clock::now());
  if (!ready_) {
    ready_ = true;
    notifier_.notify("READY=1");
    if (notifier_.watchdogPeriod()) {
      watchdog_.start();
      // The timer's first timeout is a full interval away, so tick once now.
      watchdogTick();
    }
  }
}

void WatchService::watchdogTick() {
  if (boards_.roundsOnTime(std::chrono::steady_clock::now(), interval_)) {
    notifier_.notify("WATCHDOG=1");
  }
}

void WatchService::stopping() {
  // Stopped first, so no WATCHDOG=1 follows STOPPING=1.
  watchdog_.stop();
  notifier_.notify("STOPPING=1");
}

} // namespace vostrel::scan
