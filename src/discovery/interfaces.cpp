// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/interfaces.hpp"

#include "discovery/system_interfaces.hpp"

#include <QFile>

#include <algorithm>
#include <limits>

namespace vostrel {

namespace {

// Qt has no routing-table API. Where the kernel does not publish its table (other systems than
// Linux) the order is by index alone.
QString currentDefaultRouteInterface() {
#if defined(Q_OS_LINUX)
  QFile table(QStringLiteral("/proc/net/route"));
  if (!table.open(QIODevice::ReadOnly)) {
    return {};
  }
  return defaultRouteInterface(table.readAll());
#else
  // Not a path to look for elsewhere: on Windows it would name a file on the current drive.
  return {};
#endif
}

} // namespace

QString defaultRouteInterface(const QByteArray &routeTable) {
  constexpr unsigned kRouteUp = 0x1;
  QString best;
  qulonglong bestMetric = std::numeric_limits<qulonglong>::max();
  const QList<QByteArray> lines = routeTable.split('\n');
  // The first line names the columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> fields = lines[i].simplified().split(' ');
    if (fields.size() < 8) {
      continue;
    }
    bool ok = true;
    const qulonglong destination = fields[1].toULongLong(&ok, 16);
    const qulonglong flags = ok ? fields[3].toULongLong(&ok, 16) : 0;
    const qulonglong metric = ok ? fields[6].toULongLong(&ok, 10) : 0;
    const qulonglong mask = ok ? fields[7].toULongLong(&ok, 16) : 0;
    if (ok && destination == 0 && mask == 0 && (flags & kRouteUp) != 0 && metric < bestMetric) {
      best = QString::fromLocal8Bit(fields[0]);
      bestMetric = metric;
    }
  }
  return best;
}

std::vector<BroadcastLink> eligibleBroadcastLinks() {
  std::vector<BroadcastLink> links;
  for (SystemInterface &nic : systemInterfaces()) {
    if (nic.up && nic.running && nic.canBroadcast && !nic.loopback && !nic.ipv4.isEmpty()) {
      links.push_back({nic.index, std::move(nic.name), std::move(nic.ipv4)});
    }
  }
  const QString first = currentDefaultRouteInterface();
  std::sort(links.begin(), links.end(), [&](const BroadcastLink &a, const BroadcastLink &b) {
    const bool aFirst = a.name == first;
    const bool bFirst = b.name == first;
    return aFirst != bFirst ? aFirst : a.index < b.index;
  });
  return links;
}

std::vector<BroadcastLink> linksNamed(std::vector<BroadcastLink> links, const QStringList &names) {
  if (!names.isEmpty()) {
    std::erase_if(links, [&](const BroadcastLink &link) { return !names.contains(link.name); });
  }
  return links;
}

} // namespace vostrel
