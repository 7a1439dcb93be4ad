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
  // The lateness samples (ms) recorded since the last call.
  [[nodiscard]] std::vector<double> take();

private:
  void fired();

  std::chrono::milliseconds interval_;
  QTimer timer_;
  Clock::time_point due_;
  std::vector<double> lateness_;
};

} // namespace vostrel::bench
