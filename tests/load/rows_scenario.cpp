// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app_under_test.hpp"
#include "discovery/discover_page_state.hpp"
#include "proc_stats.hpp"
#include "report.hpp"
#include "scenarios.hpp"
#include "ui/device_table_model.hpp"

#include <QCoreApplication>
#include <QHostAddress>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vostrel::bench {

namespace {

// The announcement of device `n` (MAC unique per n), in its first form or its updated one.
std::string announcement(std::int64_t n, bool updated) {
  char text[160];
  const auto u = static_cast<unsigned long long>(n);
  const int length = std::snprintf(
      text, sizeof text, "node-%llu 02:%02llx:%02llx:%02llx:%02llx:%02llx ip:10.%llu.%llu.%llu %s",
      u, (u >> 32) & 0xFF, (u >> 24) & 0xFF, (u >> 16) & 0xFF, (u >> 8) & 0xFF, u & 0xFF,
      (u >> 16) & 0xFF, (u >> 8) & 0xFF, u & 0xFF,
      updated ? "Port:8080 Firmware 2.1 rebooted" : "Port:80 Firmware 2.0 rack unit");
  return {text, static_cast<std::size_t>(length)};
}

// Merges `count` announcements through the page in batches of `batch`, giving the event loop one
// turn after each batch as the socket does, and ends when the table has painted the result.
// Returns the time per row in microseconds.
double mergeAll(AppUnderTest &app, std::int64_t count, std::int64_t batch, bool updated) {
  const QHostAddress sender(QStringLiteral("10.201.0.7"));
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (std::int64_t n = 0; n < count; ++n) {
    texts.push_back(announcement(n, updated));
  }
  const Clock::time_point start = Clock::now();
  std::int64_t inBatch = 0;
  for (const std::string &text : texts) {
    app.state().parseAndAddOrUpdateDevice(text, sender);
    if (++inBatch == batch) {
      inBatch = 0;
      QCoreApplication::processEvents();
    }
  }
  // The rows on screen may have been drawn already, with nothing left to draw; otherwise the pass
  // ends when the last change is on screen.
  const Clock::time_point merged = Clock::now();
  const std::optional<Clock::time_point> painted =
      app.waitForTablePaintAfter(merged, std::chrono::milliseconds(250));
  const Clock::time_point end = painted.value_or(merged);
  return millisBetween(start, end) * 1'000.0 / static_cast<double>(count);
}

void clearList(AppUnderTest &app) {
  // What Refresh does first; the request it sends goes nowhere in the test network.
  app.state().resendDiscoveryMessage();
  (void)app.waitForTablePaintAfter(Clock::now(), std::chrono::seconds(5));
}

struct Sizes {
  std::vector<double> insert;
  std::vector<double> update;
};

Sizes measure(AppUnderTest &app, std::int64_t count, std::int64_t batch, std::int64_t repeats) {
  Sizes sizes;
  for (std::int64_t r = 0; r < repeats; ++r) {
    clearList(app);
    sizes.insert.push_back(mergeAll(app, count, batch, false));
    sizes.update.push_back(mergeAll(app, count, batch, true));
  }
  return sizes;
}

// Moves the scroll bar to each value in turn and times each step to the end of the frame that
// repainted the rows.
std::vector<double> scrollFrames(AppUnderTest &app, const std::vector<int> &values) {
  QScrollBar *bar = app.table().verticalScrollBar();
  std::vector<double> frames;
  for (const int value : values) {
    const Clock::time_point moved = Clock::now();
    bar->setValue(value);
    if (const auto painted = app.waitForTablePaintAfter(moved, std::chrono::seconds(2))) {
      frames.push_back(millisBetween(moved, *painted));
    }
  }
  return frames;
}

} // namespace

int runRows(AppUnderTest &app, const Options &options, Report &report) {
  const std::int64_t small = options.integer("small", 1'000);
  const std::int64_t large = options.integer("large", 100'000);
  const std::int64_t batch = options.integer("batch", 64);
  const std::int64_t steps = options.integer("scroll-steps", 300);

  if (!app.waitUntilReady(std::chrono::seconds(20))) {
    report.text("rows_error", "the window was not shown and bound in time");
    return 1;
  }
  report.text("rows_path", "announcements merged through the page's parseAndAddOrUpdateDevice "
                           "in the shown window, one event-loop turn per batch");
  report.count("rows_batch", batch);

  // The small size first, repeated because one pass is short; a warm-up pass is not counted.
  (void)measure(app, small, batch, 1);
  const Sizes few = measure(app, small, batch, options.integer("repeats-small", 7));
  const Sizes many = measure(app, large, batch, options.integer("repeats-large", 1));

  const double insertSmall = median(few.insert);
  const double insertLarge = median(many.insert);
  const double updateSmall = median(few.update);
  const double updateLarge = median(many.update);
  report.count("rows_small", small);
  report.count("rows_large", large);
  report.figure("insert_per_row_small_us", insertSmall, 3);
  report.figure("insert_per_row_large_us", insertLarge, 3);
  report.figure("insert_per_row_ratio_large_vs_small", insertLarge / insertSmall, 3);
  report.figure("update_per_row_small_us", updateSmall, 3);
  report.figure("update_per_row_large_us", updateLarge, 3);
  report.figure("update_per_row_ratio_large_vs_small", updateLarge / updateSmall, 3);

  // Correctness of the large list after the update pass: every row present, in arrival order,
  // updated in place.
  const auto *model = qobject_cast<const DeviceTableModel *>(app.table().model());
  const int rows = app.rows();
  bool inPlace = model != nullptr && rows == large;
  for (const std::int64_t n : {std::int64_t{0}, large / 2, large - 1}) {
    if (!inPlace) {
      break;
    }
    const int row = static_cast<int>(n);
    inPlace = model->text(row, 1) == QStringLiteral("node-%1").arg(n) &&
              model->text(row, 3).startsWith(QStringLiteral("Firmware 2.1 rebooted"));
  }
  if (model != nullptr && rows > 0) {
    report.text("rows_first_row", QStringList{model->text(0, 0), model->text(0, 1),
                                              model->text(0, 2), model->text(0, 3)}
                                      .join(QStringLiteral(" | "))
                                      .toStdString());
  }
  report.count("rows_after_update", rows);
  report.count("rows_updated_in_place", inPlace ? 1 : 0);
  report.count("rows_rss_kib", statusKiB("VmRSS"));

  // Scrolling the large list: dragging the handle from top to bottom, then paging back up.
  QScrollBar *bar = app.table().verticalScrollBar();
  const int maximumValue = bar->maximum();
  std::vector<int> drag;
  for (std::int64_t s = 0; s <= steps; ++s) {
    drag.push_back(static_cast<int>(static_cast<std::int64_t>(maximumValue) * s / steps));
  }
  std::vector<int> pages;
  for (int value = maximumValue - bar->pageStep();
       value > 0 && static_cast<std::int64_t>(pages.size()) < steps; value -= bar->pageStep()) {
    pages.push_back(value);
  }
  // A value equal to the current one draws nothing, so the drag starts one step in.
  drag.erase(std::unique(drag.begin(), drag.end()), drag.end());
  if (!drag.empty() && drag.front() == bar->value()) {
    drag.erase(drag.begin());
  }
  std::vector<double> frames = scrollFrames(app, drag);
  const std::vector<double> paged = scrollFrames(app, pages);
  frames.insert(frames.end(), paged.begin(), paged.end());
  report.count("scroll_range_px", maximumValue);
  report.count("scroll_frames", static_cast<std::int64_t>(frames.size()));
  report.figure("scroll_frame_p50_ms", percentile(frames, 50));
  report.figure("scroll_frame_p99_ms", percentile(frames, 99));
  report.figure("scroll_frame_max_ms", maximum(frames));

  const bool complete = frames.size() == drag.size() + pages.size();
  report.count("rows_complete", complete ? 1 : 0);
  return complete ? 0 : 1;
}

} // namespace vostrel::bench
