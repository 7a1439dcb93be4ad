// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/system_interfaces.hpp"

#include <QNetworkInterface>

namespace vostrel {

namespace {

// The kernel takes any bytes but '/', ':' and white space for a link's name, and Qt reads them
// one byte a character (Latin-1), so "lanä" set by a UTF-8 system would show as "lanÃ¤". The
// bytes come back whole from Latin-1 and are read as UTF-8, as the rest of the system writes
// them (ip link, the routing table); bytes that are not UTF-8 become U+FFFD.
QString kernelName(const QNetworkInterface &nic) {
  return QString::fromUtf8(nic.name().toLatin1());
}

} // namespace

std::vector<SystemInterface> systemInterfaces() {
  std::vector<SystemInterface> interfaces;
  for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
    const QNetworkInterface::InterfaceFlags flags = nic.flags();
    SystemInterface found;
    found.index = nic.index();
    found.name = kernelName(nic);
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
