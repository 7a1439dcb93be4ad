#include "answer_schedule.hpp"

namespace vostrel::sim {

AnswerSchedule::AnswerSchedule(std::uint32_t delayMs, std::uint32_t jitterMs, bool burst,
                               std::uint64_t seed)
    : m_delayMs(delayMs), m_jitterMs(jitterMs), m_burst(burst), m_random(seed) {}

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

} // namespace vostrel::sim
