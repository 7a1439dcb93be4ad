// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vostrel::scan {

// Tells the service manager that started the program how it is doing, by the manager's notify
// protocol: one datagram a message on the socket named by NOTIFY_SOCKET. Without that variable
// (started by hand, or on a system without it) every call does nothing.
class ServiceNotifier {
public:
  // Reads NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID from the environment.
  ServiceNotifier();

  [[nodiscard]] bool active() const noexcept { return !socketPath_.empty(); }
  // How often the manager wants to hear WATCHDOG=1; nothing when it watches no such thing.
  [[nodiscard]] std::optional<std::chrono::microseconds> watchdogPeriod() const noexcept {
    return watchdogPeriod_;
  }
  // Sends one message such as "READY=1"; a failure is not reported: the manager acts on silence.
  void notify(std::string_view message) const;

private:
  std::string socketPath_;
  std::optional<std::chrono::microseconds> watchdogPeriod_;
};

} // namespace vostrel::scan
