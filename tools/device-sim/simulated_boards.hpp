// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "sim_options.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vostrel::sim {

// The boards one simulator plays: what each one answers, and when it is on the link. Times count
// from the simulator's start, so a test or a demo can tell when each board boots, changes or
// leaves.
class SimulatedBoards {
public:
  // `rawPayload`: the bytes of --payload-file, which every board then sends as they are.
  SimulatedBoards(const SimOptions &options, std::optional<std::string> rawPayload);

  [[nodiscard]] std::size_t count() const noexcept { return m_answers.size(); }
  // Whether board `device` (0-based) has booted and not yet left at `sinceStart`.
  [[nodiscard]] bool isUp(std::size_t device, std::chrono::milliseconds sinceStart) const;
  // The announcement board `device` sends at `sinceStart`: the changed one once it is due.
  [[nodiscard]] const std::string &answerAt(std::size_t device,
                                            std::chrono::milliseconds sinceStart) const;

private:
  // The moment, in ms since the start, that `atMs` of device 1 is for board `device`.
  [[nodiscard]] std::uint64_t shifted(std::uint32_t atMs, std::size_t device) const noexcept;

  std::vector<std::string> m_answers;
  std::vector<std::string> m_changedAnswers;
  std::uint32_t m_startAfterMs;
  std::optional<std::uint32_t> m_stopAfterMs;
  std::optional<std::uint32_t> m_changeAfterMs;
  std::uint32_t m_staggerMs;
};

} // namespace vostrel::sim
