// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "frame_clock.hpp"

#include <QObject>
#include <QString>

class QWidget;

namespace vostrel::bench {

// Milliseconds from the launch instant ($VOSTREL_LAUNCH_NS on the monotonic clock, else the
// process's start time) to now.
[[nodiscard]] double millisSinceLaunch();

// Watches a freshly shown window until the frame that first paints `table`, then lets it sit idle
// for a second and quits the application. Writes "first_frame_ms: X" (from the launch instant)
// and "idle_rss_kib: Y" to `reportPath`, after the marks.
class FirstFrameReport : public QObject {
  Q_OBJECT
public:
  FirstFrameReport(QWidget &window, QWidget &table, QString reportPath);

  // Adds "NAME_ms: X" to the report, X from millisSinceLaunch() taken by the caller.
  void mark(const char *name, double millis);

private:
  void check();
  void finish();

  FrameClock frames_;
  QString reportPath_;
  double firstFrameMs_ = -1;
  QByteArray marks_;
};

} // namespace vostrel::bench
