// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace vostrel::sim {

// When each device answers, relative to the request, and which answers a lossy link drops.
// Seeded so that a run can be repeated.
class AnswerSchedule {
public:
  AnswerSchedule(std::uint32_t delayMs, std::uint32_t jitterMs, bool burst, std::uint64_t seed,
                 std::uint32_t lossPercent = 0);

  // One offset per device, in device order. Burst mode answers at once.
  [[nodiscard]] std::vector<std::chrono::milliseconds> offsetsFor(std::uint32_t deviceCount);

  // The least gap between two answers; zero in burst mode.
  [[nodiscard]] std::chrono::milliseconds minimumGap() const;

  // Draws for one answer whether it is lost: true about `lossPercent` times in a hundred.
  [[nodiscard]] bool losesAnswer();

private:
  std::uint32_t m_delayMs;
  std::uint32_t m_jitterMs;
  bool m_burst;
  std::mt19937_64 m_random;
  std::uint32_t m_lossPercent;
  // A stream of its own, so that adding --loss leaves the jitter of a seed as it was.
  std::mt19937_64 m_lossRandom;
};

} // namespace vostrel::sim
