// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "answer_schedule.hpp"

namespace vostrel::sim {

AnswerSchedule::AnswerSchedule(std::uint32_t delayMs, std::uint32_t jitterMs, bool burst,
                               std::uint64_t seed, std::uint32_t lossPercent)
    : m_delayMs(delayMs), m_jitterMs(jitterMs), m_burst(burst), m_random(seed),
      m_lossPercent(lossPercent), m_lossRandom(~seed) {}

std::vector<std::chrono::milliseconds> AnswerSchedule::offsetsFor(std::uint32_t deviceCount) {
  std::vector<std::chrono::milliseconds> offsets(deviceCount, std::chrono::milliseconds{0});
  if (m_burst) {
    return offsets;
  }
  std::uniform_int_distribution<std::uint32_t> jitter(0, m_jitterMs);
  for (auto &offset : offsets) {
    const std::uint64_t total = std::uint64_t{m_delayMs} + (m_jitterMs > 0 ? jitter(m_random) : 0U);
    offset = std::chrono::milliseconds{static_cast<std::chrono::milliseconds::rep>(total)};
  }
  return offsets;
}

std::chrono::milliseconds AnswerSchedule::minimumGap() const {
  return m_burst ? std::chrono::milliseconds{0} : std::chrono::milliseconds{1};
}

bool AnswerSchedule::losesAnswer() {
  if (m_lossPercent == 0) {
    return false;
  }
  if (m_lossPercent >= 100) {
    return true;
  }
  // The engine's own output, not a distribution, so a seed drops the same answers with every
  // standard library; the bias of the remainder over 2^64 is far below what a test can see.
  return m_lossRandom() % 100U < m_lossPercent;
}

} // namespace vostrel::sim
