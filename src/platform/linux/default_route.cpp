// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/default_route.hpp"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <limits>

namespace vostrel {

namespace {

// The kernel's routing table as it publishes it, one route a line after a line of column names:
// Iface Destination Gateway Flags RefCnt Use Metric Mask ... (hexadecimal but for the counts).
QString defaultRouteIn(const QByteArray &routeTable) {
  constexpr unsigned kRouteUp = 0x1;
  QString best;
  qulonglong bestMetric = std::numeric_limits<qulonglong>::max();
  const QList<QByteArray> lines = routeTable.split('\n');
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

} // namespace

// Qt has no routing-table API; the kernel's own table is read instead.
QString defaultRouteInterface() {
  QFile table(QStringLiteral("/proc/net/route"));
  if (!table.open(QIODevice::ReadOnly)) {
    return {};
  }
  return defaultRouteIn(table.readAll());
}

} // namespace vostrel
