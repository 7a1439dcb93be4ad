// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/interface_description.hpp"

#include "discovery/datagram_socket.hpp"
#include "discovery/interfaces.hpp"

#include <QNetworkAddressEntry>
#include <QNetworkInterface>

namespace vostrel {

std::optional<InterfaceDescription> describeSystemInterface(int index) {
  if (index <= 0) {
    return std::nullopt;
  }
  const QNetworkInterface found = QNetworkInterface::interfaceFromIndex(index);
  if (!found.isValid()) {
    return std::nullopt;
  }
  InterfaceDescription description;
  description.name = interfaceName(found);
  for (const QNetworkAddressEntry &entry : found.addressEntries()) {
    const QHostAddress &ip = entry.ip();
    if (ip.protocol() == QAbstractSocket::IPv4Protocol) {
      description.networks.push_back({ip.toIPv4Address(), entry.prefixLength()});
    }
  }
  return description;
}

std::vector<LinkNetworks> systemLinks() {
  std::vector<LinkNetworks> links;
  for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
    // A card that is down keeps its networks and brings them back when it comes up: a fix that
    // put one of them on another card would leave one network on two cards.
    if (nic.flags().testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    LinkNetworks link{interfaceName(nic).toStdString(), nic.index(), {}};
    for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
      const QHostAddress &ip = entry.ip();
      if (ip.protocol() == QAbstractSocket::IPv4Protocol) {
        link.networks.push_back({ip.toIPv4Address(), entry.prefixLength()});
      }
    }
    if (!link.networks.empty()) {
      links.push_back(std::move(link));
    }
  }
  return links;
}

std::optional<InterfaceDescription> SocketLayer::describeInterface(int index) const {
  return describeSystemInterface(index);
}

std::vector<LinkNetworks> SocketLayer::localLinks() const {
  return systemLinks();
}

} // namespace vostrel
