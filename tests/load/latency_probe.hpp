// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "sample_stats.hpp"

#include <QObject>
#include <QTimer>

#include <vector>

namespace vostrel::bench {

// How long the event loop keeps a due timer waiting: a precise single-shot timer is re-armed
// every `interval` and each firing records how late it came. Input events wait in the same loop,
// so this is the delay a key press or click would see.
class LatencyProbe : public QObject {
  Q_OBJECT
public:
  explicit LatencyProbe(std::chrono::milliseconds interval, QObject *parent = nullptr);

  void start();
  void stop();
  struct Sample {
    Clock::time_point at;
    double lateMs;
  };
  // How many samples in a row, up to the last one, came less than `quietMs` late.
  [[nodiscard]] int quietStreak() const noexcept { return quietStreak_; }
  static constexpr double kQuietMs = 5.0;

  // The samples recorded since the last call.
  [[nodiscard]] std::vector<Sample> take();
  // Their lateness alone, in ms.
  [[nodiscard]] static std::vector<double> lateness(const std::vector<Sample> &samples);
  // The sample that came latest; `at` is the epoch when there are none.
  [[nodiscard]] static Sample worst(const std::vector<Sample> &samples);

private:
  void fired();

  std::chrono::milliseconds interval_;
  QTimer timer_;
  Clock::time_point due_;
  std::vector<Sample> samples_;
  int quietStreak_ = 0;
};

} // namespace vostrel::bench
