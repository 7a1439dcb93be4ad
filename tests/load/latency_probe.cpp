// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "latency_probe.hpp"

#include <algorithm>
#include <utility>

namespace vostrel::bench {

LatencyProbe::LatencyProbe(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), interval_(interval) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &LatencyProbe::fired);
}

void LatencyProbe::start() {
  due_ = Clock::now() + interval_;
  timer_.start(interval_);
}

void LatencyProbe::stop() {
  timer_.stop();
}

std::vector<LatencyProbe::Sample> LatencyProbe::take() {
  return std::exchange(samples_, {});
}

std::vector<double> LatencyProbe::lateness(const std::vector<Sample> &samples) {
  std::vector<double> values;
  values.reserve(samples.size());
  for (const Sample &sample : samples) {
    values.push_back(sample.lateMs);
  }
  return values;
}

LatencyProbe::Sample LatencyProbe::worst(const std::vector<Sample> &samples) {
  const auto found =
      std::max_element(samples.begin(), samples.end(),
                       [](const Sample &a, const Sample &b) { return a.lateMs < b.lateMs; });
  return found == samples.end() ? Sample{Clock::time_point{}, 0.0} : *found;
}

void LatencyProbe::fired() {
  const Clock::time_point now = Clock::now();
  const double late = std::max(0.0, millisBetween(due_, now));
  samples_.push_back(Sample{now, late});
  quietStreak_ = late < kQuietMs ? quietStreak_ + 1 : 0;
  due_ = now + interval_;
  timer_.start(interval_);
}

} // namespace vostrel::bench
