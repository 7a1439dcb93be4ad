#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace vostrel::sim {

// When each device answers, relative to the request. Seeded so that a run can be repeated.
class AnswerSchedule {
public:
  AnswerSchedule(std::uint32_t delayMs, std::uint32_t jitterMs, bool burst, std::uint64_t seed);

  // One offset per device, in device order. Burst mode answers at once.
  [[nodiscard]] std::vector<std::chrono::milliseconds> offsetsFor(std::uint32_t deviceCount);

  // The least gap between two answers; zero in burst mode.
  [[nodiscard]] std::chrono::milliseconds minimumGap() const;

private:
  std::uint32_t m_delayMs;
  std::uint32_t m_jitterMs;
  bool m_burst;
  std::mt19937_64 m_random;
};

} // namespace vostrel::sim
