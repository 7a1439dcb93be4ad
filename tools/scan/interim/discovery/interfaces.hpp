/*
 * Finds the network interfaces a broadcast can leave by and narrows such a list by name. The first
 * step asks Qt for the current interfaces on each call; the second works purely on the list it is
 * given.
 */
#pragma once
// INTERIM until the per-interface send lands on main: same names.
#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QString>
#include <QStringList>

#include <vector>

namespace vostrel {
struct BroadcastLink {
  int index = 0;
  QString name;
  QList<QNetworkAddressEntry> ipv4;
};
inline std::vector<BroadcastLink> eligibleBroadcastLinks() {
  std::vector<BroadcastLink> links;
  for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
    const auto f = i.flags();
    if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning) ||
        !f.testFlag(QNetworkInterface::CanBroadcast) || f.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    BroadcastLink link{i.index(), i.name(), {}};
    for (const QNetworkAddressEntry &e : i.addressEntries()) {
      if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) {
        link.ipv4.append(e);
      }
    }
    // An interface with nothing but IPv6 addresses passes the flag test above and is dropped here.
    if (!link.ipv4.isEmpty()) {
      links.push_back(link);
    }
  }
  return links;
}
inline std::vector<BroadcastLink> linksNamed(std::vector<BroadcastLink> links,
                                             const QStringList &names) {
  // No names means no filter, not an empty result.
  if (names.isEmpty()) {
    return links;
  }
  std::vector<BroadcastLink> kept;
  for (auto &l : links) {
    // Names must match exactly, including case. The result keeps the order of links, and a name
    // that matches nothing is ignored.
    if (names.contains(l.name)) {
      kept.push_back(l);
    }
  }
  return kept;
}
} // namespace vostrel
