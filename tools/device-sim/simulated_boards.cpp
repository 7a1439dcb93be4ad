// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "simulated_boards.hpp"

#include "announcements.hpp"

#include <utility>

namespace vostrel::sim {

namespace {

// Builds the answers of all boards once, in the constructor, so that later calls only compare
// times and hand out references to stored strings. A second set, built from a copy of the options
// with the given replacements laid over it, exists only when a change time is set and no raw
// payload is used. Both time queries shift each configured moment by the board's index.
[[nodiscard]] SimOptions afterTheChange(const SimOptions &options) {
  SimOptions changed = options;
  if (options.newHostPattern) {
    changed.hostPattern = *options.newHostPattern;
  }
  if (options.newIp) {
    changed.ip = *options.newIp;
  }
  if (options.newInfo) {
    changed.info = *options.newInfo;
  }
  return changed;
}

// A negative duration counts as 0; cast straight to unsigned it would become a huge number, later
// than nearly every configured moment.
[[nodiscard]] std::uint64_t elapsedMs(std::chrono::milliseconds sinceStart) noexcept {
  return sinceStart.count() > 0 ? static_cast<std::uint64_t>(sinceStart.count()) : 0U;
}

} // namespace

SimulatedBoards::SimulatedBoards(const SimOptions &options, std::optional<std::string> rawPayload)
    : m_startAfterMs(options.startAfterMs), m_stopAfterMs(options.stopAfterMs),
      m_changeAfterMs(options.changeAfterMs), m_staggerMs(options.staggerMs) {
  m_answers.reserve(options.count);
  for (std::uint32_t number = 1; number <= options.count; ++number) {
    // Device numbers start at 1 while the vector index starts at 0, so index 0 holds the answer of
    // device 1.
    m_answers.push_back(rawPayload ? *rawPayload : buildAnnouncement(options, number));
  }
  if (m_changeAfterMs && !rawPayload) {
    const SimOptions changed = afterTheChange(options);
    m_changedAnswers.reserve(options.count);
    for (std::uint32_t number = 1; number <= options.count; ++number) {
      m_changedAnswers.push_back(buildAnnouncement(changed, number));
    }
  }
}

bool SimulatedBoards::isUp(std::size_t device, std::chrono::milliseconds sinceStart) const {
  const std::uint64_t now = elapsedMs(sinceStart);
  // The boot moment is included and the leaving moment is not. With no stop time the board never
  // leaves.
  return now >= shifted(m_startAfterMs, device) &&
         (!m_stopAfterMs || now < shifted(*m_stopAfterMs, device));
}

const std::string &SimulatedBoards::answerAt(std::size_t device,
                                             std::chrono::milliseconds sinceStart) const {
  // Changed answers are stored only when a change time is set, so the emptiness check also guards
  // the dereference. An index past the count makes at() throw std::out_of_range.
  if (!m_changedAnswers.empty() && elapsedMs(sinceStart) >= shifted(*m_changeAfterMs, device)) {
    return m_changedAnswers.at(device);
  }
  return m_answers.at(device);
}

std::uint64_t SimulatedBoards::shifted(std::uint32_t atMs, std::size_t device) const noexcept {
  // Both factors fit 32 bits and the count does too, so the sum stays below 2^64.
  return std::uint64_t{atMs} + std::uint64_t{m_staggerMs} * static_cast<std::uint64_t>(device);
}

} // namespace vostrel::sim
