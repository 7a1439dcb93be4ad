// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/interface_description.hpp"

#include "discovery/datagram_socket.hpp"
#include "platform/system_interfaces.hpp"

#include <QNetworkAddressEntry>

namespace vostrel {

namespace {

std::vector<Ipv4Network> ipv4Networks(const SystemInterface &nic) {
  std::vector<Ipv4Network> networks;
  for (const QNetworkAddressEntry &entry : nic.ipv4) {
    networks.push_back({entry.ip().toIPv4Address(), entry.prefixLength()});
  }
  return networks;
}

} // namespace

Utf8Text interfaceNameText(const QString &name) {
  return Utf8Text(name.toStdString());
}

std::optional<InterfaceDescription> describeSystemInterface(int index) {
  if (index <= 0) {
    return std::nullopt;
  }
  for (SystemInterface &nic : systemInterfaces()) {
    if (nic.index == index) {
      return InterfaceDescription{std::move(nic.name), ipv4Networks(nic)};
    }
  }
  return std::nullopt;
}

std::vector<LinkNetworks> systemLinks() {
  std::vector<LinkNetworks> links;
  for (const SystemInterface &nic : systemInterfaces()) {
    // A card that is down keeps its networks and brings them back when it comes up: a fix that
    // put one of them on another card would leave one network on two cards.
    if (!nic.loopback && !nic.ipv4.isEmpty()) {
      links.push_back({interfaceNameText(nic.name).bytes(), nic.index, ipv4Networks(nic)});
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
