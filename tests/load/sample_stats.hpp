// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <vector>

namespace vostrel::bench {

using Clock = std::chrono::steady_clock;

// Milliseconds between two instants, as a real.
[[nodiscard]] double millisBetween(Clock::time_point from, Clock::time_point to);

// The p-th percentile (0..100, nearest rank) of `samples`; 0 for no samples.
[[nodiscard]] double percentile(std::vector<double> samples, double p);
[[nodiscard]] double median(std::vector<double> samples);
[[nodiscard]] double maximum(const std::vector<double> &samples);

} // namespace vostrel::bench
