// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/service_notifier.hpp"

#include <QObject>
#include <QTimer>

#include <chrono>

namespace vostrel::scan {

class Scanner;
class WatchBoards;

// Keeps the watch's boards up to date from the scanner's rounds, and keeps the service manager
// told: READY=1 once the first round begins (the port is bound, the listener listens), WATCHDOG=1
// from a timer of its own at a third of the manager's period but only while rounds come on
// time, so that a watch whose rounds have stopped is restarted, and STOPPING=1 at the end.
class WatchService final : public QObject {
public:
  WatchService(Scanner &scanner, WatchBoards &boards, std::chrono::milliseconds interval);
  // Says STOPPING=1: the watch is ending.
  void stopping();

private:
  void roundStarted();
  void watchdogTick();

  Scanner &scanner_;
  WatchBoards &boards_;
  std::chrono::milliseconds interval_;
  ServiceNotifier notifier_;
  QTimer watchdog_;
  bool ready_ = false;
};

} // namespace vostrel::scan
