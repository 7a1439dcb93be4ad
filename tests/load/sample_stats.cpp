// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "sample_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vostrel::bench {

double millisBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) {
    return 0.0;
  }
  std::sort(samples.begin(), samples.end());
  const double rank = std::ceil(p / 100.0 * static_cast<double>(samples.size()));
  const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
  return samples[std::min(index, samples.size() - 1)];
}

double median(std::vector<double> samples) {
  return percentile(std::move(samples), 50.0);
}

double maximum(const std::vector<double> &samples) {
  return samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
}

} // namespace vostrel::bench
