/*
 * Each timeout measures its lateness against due_, stores it and arms the next, so sampling runs
 * from start() to stop(); take() empties the store.
 */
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

void LatencyProbe::stop() { timer_.stop(); }

std::vector<double> LatencyProbe::take() { return std::exchange(lateness_, {}); }

void LatencyProbe::fired() {
  const Clock::time_point now = Clock::now();
  lateness_.push_back(std::max(0.0, millisBetween(due_, now)));
  // Counted from now, not the old due_, so one stall isn't charged twice: due at 100, fired at
  // 130, interval 10, next due 140.
  due_ = now + interval_;
  timer_.start(interval_);
}

} // namespace vostrel::bench
