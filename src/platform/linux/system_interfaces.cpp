// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/system_interfaces.hpp"

#include <QNetworkInterface>

namespace vostrel {

std::vector<SystemInterface> systemInterfaces() {
  std::vector<SystemInterface> interfaces;
  for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
    const QNetworkInterface::InterfaceFlags flags = nic.flags();
    SystemInterface found;
    found.index = nic.index();
    found.name = nic.humanReadableName();
    found.up = flags.testFlag(QNetworkInterface::IsUp);
    found.running = flags.testFlag(QNetworkInterface::IsRunning);
    found.canBroadcast = flags.testFlag(QNetworkInterface::CanBroadcast);
    found.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
        found.ipv4.append(entry);
      }
    }
    interfaces.push_back(std::move(found));
  }
  return interfaces;
}

} // namespace vostrel
