// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "first_frame_report.hpp"

#include "proc_stats.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace vostrel::bench {

namespace {

constexpr int kIdleMs = 1'000;
constexpr int kPollMs = 1;

// The launch instant on the monotonic clock, in ns.
double launchNs() {
  if (const char *given = std::getenv("VOSTREL_LAUNCH_NS")) {
    return std::strtod(given, nullptr);
  }
  // Field 22 of /proc/self/stat: start time in clock ticks since boot (CLOCK_BOOTTIME, which
  // equals the monotonic clock when the machine has not been suspended).
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  return std::strtod(field.c_str(), nullptr) * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double monotonicNowNs() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
          .count());
}

} // namespace

double millisSinceLaunch() {
  return (monotonicNowNs() - launchNs()) / 1e6;
}

void FirstFrameReport::mark(const char *name, double millis) {
  marks_ += QByteArray(name) + QByteArray("_ms: ") + QByteArray::number(millis, 'f', 2) +
            QByteArray("\n");
}

FirstFrameReport::FirstFrameReport(QWidget &window, QWidget &table, QString reportPath)
    : frames_(window), reportPath_(std::move(reportPath)) {
  frames_.watch(table);
  auto *poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, &FirstFrameReport::check);
  poll->start(kPollMs);
}

void FirstFrameReport::check() {
  if (firstFrameMs_ >= 0) {
    return;
  }
  const std::optional<Frame> first = frames_.firstWatchedFrameAfter({});
  if (!first) {
    return;
  }
  // The frame's end on the monotonic clock: steady_clock is that clock on Linux.
  const double endNs = static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(first->end.time_since_epoch()).count());
  firstFrameMs_ = (endNs - launchNs()) / 1e6;
  QTimer::singleShot(kIdleMs, this, &FirstFrameReport::finish);
}

void FirstFrameReport::finish() {
  QFile report(reportPath_);
  if (report.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    report.write(marks_ + QByteArray("first_frame_ms: ") +
                 QByteArray::number(firstFrameMs_, 'f', 2) + QByteArray("\nidle_rss_kib: ") +
                 QByteArray::number(statusKiB("VmRSS")) + QByteArray("\n"));
  }
  QCoreApplication::quit();
}

} // namespace vostrel::bench
