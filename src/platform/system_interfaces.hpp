// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

#include <vector>

namespace vostrel {

// One network interface as the system reports it at the moment of the call.
struct SystemInterface {
  // The index that received datagrams carry and that a send names its link by.
  int index = 0;
  // The name people know the interface by, as the system's own settings show it (on Linux the
  // kernel's name, such as eth0). The window, every output of the scanner and its list of
  // interfaces all name interfaces by it.
  QString name;
  bool up = false;
  // Up with a carrier (on Windows one state: operationally up).
  bool running = false;
  bool canBroadcast = false;
  bool loopback = false;
  // Its IPv4 addresses with their netmasks: the networks it reaches.
  QList<QNetworkAddressEntry> ipv4;
};

// Every interface of the system, read afresh at each call.
[[nodiscard]] std::vector<SystemInterface> systemInterfaces();

} // namespace vostrel
