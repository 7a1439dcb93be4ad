// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "scan_options.hpp"
#include "table_text.hpp"

#include "core/clock_text.hpp"
#include "core/device_list_writer.hpp"
#include "core/watch_tracker.hpp"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <string>

namespace vostrel::scan {

// Writes the watch mode's events, one line each as it happens:
// - JSON Lines: {"event":…,"time":…} and then the keys of the scan's JSON Lines, "warning"
//   when the row is marked; `time` is UTC (utcTimeText);
// - CSV: the columns Event and Time (UTC) before the scan's columns, the header once;
// - table: a header line first, then "14:03:22  new      " (local time, the event name padded
//   to 8), the row's cells in columns of fixed widths (a wider cell pushes only the rest of its
//   own line), and "  ! <warning>" when the row is marked.
class WatchEventWriter {
public:
  // `clockText` gives the table's time of day; the local one unless a test fixes the zone.
  explicit WatchEventWriter(OutputFormat format,
                            std::function<std::string(WallTime)> clockText = localClockTimeText);

  // What comes before the first event: the table's and the CSV's header line; nothing for JSON
  // Lines.
  [[nodiscard]] std::string header() const;
  // One event as one line with its line end.
  [[nodiscard]] std::string line(const WatchEvent &event) const;

private:
  OutputFormat format_;
  std::function<std::string(WallTime)> clockText_;
  DeviceListWriter writer_;
};

// The line a watch says on a terminal as it starts, such as "Watching eth0, eth1: a round every
// 2 s. Ctrl+C to stop.": the interfaces its broadcast goes out on and how many --target
// addresses it asks.
[[nodiscard]] QString watchStartLine(const QStringList &interfaces, std::size_t targets,
                                     int intervalMs);

} // namespace vostrel::scan
