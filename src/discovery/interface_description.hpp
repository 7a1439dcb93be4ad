// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ipv4_network.hpp"
#include "core/off_subnet_fix.hpp"
#include "core/utf8_text.hpp"

#include <QString>

#include <optional>
#include <vector>

namespace vostrel {

// A local network interface as the user knows it: its name and the IPv4 networks it is on.
struct InterfaceDescription {
  QString name;
  std::vector<Ipv4Network> networks;
};

// An interface's name as the outputs carry it (the system's name, already Unicode in `name`).
[[nodiscard]] Utf8Text interfaceNameText(const QString &name);

// The links, up or down, loopback aside, with their IPv4 networks, as the system holds them now.
[[nodiscard]] std::vector<LinkNetworks> systemLinks();

// The interface with this index (as received datagrams report it) as the system holds it now;
// nothing when there is none.
[[nodiscard]] std::optional<InterfaceDescription> describeSystemInterface(int index);

} // namespace vostrel
