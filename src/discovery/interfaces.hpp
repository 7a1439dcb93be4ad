// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QNetworkAddressEntry>
#include <QString>
#include <QStringList>

#include <vector>

namespace vostrel {

// A local interface that a broadcast to 255.255.255.255 can go out on.
struct BroadcastLink {
  int index = 0;
  // As SystemInterface::name.
  QString name;
  // Its IPv4 addresses with their netmasks: the networks it reaches.
  QList<QNetworkAddressEntry> ipv4;
};

// The interfaces that are up, running, able to broadcast, not loopback and hold at least one
// IPv4 address, read afresh from the system at every call. The interface of the default route
// comes first (where a single broadcast would have gone), then the others by index.
[[nodiscard]] std::vector<BroadcastLink> eligibleBroadcastLinks();

// The links among `links` whose name is in `names`, in the order of `links`; `links` unchanged
// when `names` is empty.
[[nodiscard]] std::vector<BroadcastLink> linksNamed(std::vector<BroadcastLink> links,
                                                    const QStringList &names);

} // namespace vostrel
