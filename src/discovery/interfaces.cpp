// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/interfaces.hpp"

#include "platform/default_route.hpp"
#include "platform/system_interfaces.hpp"

#include <algorithm>

namespace vostrel {

std::vector<BroadcastLink> eligibleBroadcastLinks() {
  std::vector<BroadcastLink> links;
  for (SystemInterface &nic : systemInterfaces()) {
    if (nic.up && nic.running && nic.canBroadcast && !nic.loopback && !nic.ipv4.isEmpty()) {
      links.push_back({nic.index, std::move(nic.name), std::move(nic.ipv4)});
    }
  }
  const QString first = defaultRouteInterface();
  std::sort(links.begin(), links.end(), [&](const BroadcastLink &a, const BroadcastLink &b) {
    // Exactly one of the two being on the default route decides at once; otherwise the lower index
    // wins, which keeps the ordering strict. With indexes 2, 5, 7 and the default route on 5, the
    // result is 5, 2, 7; if no link bears that name, it is 2, 5, 7.
    const bool aFirst = a.name == first;
    const bool bFirst = b.name == first;
    return aFirst != bFirst ? aFirst : a.index < b.index;
  });
  return links;
}

std::vector<BroadcastLink> linksNamed(std::vector<BroadcastLink> links, const QStringList &names) {
  if (!names.isEmpty()) {
    // Names must match exactly, case included; one that matches no link is ignored, so the result
    // can be empty.
    std::erase_if(links, [&](const BroadcastLink &link) { return !names.contains(link.name); });
  }
  return links;
}

} // namespace vostrel
