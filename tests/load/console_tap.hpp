// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "sample_stats.hpp"

#include <cstdint>

namespace vostrel::bench {

// Takes the place of the console's default output: every line still goes to standard output
// and is flushed exactly as the product writes it, and the lines that report a received
// datagram are counted and timed on their way (the line is written just before the datagram
// is merged into the list).
class ConsoleTap {
public:
  ConsoleTap();
  ~ConsoleTap();
  ConsoleTap(const ConsoleTap &) = delete;
  ConsoleTap &operator=(const ConsoleTap &) = delete;

  [[nodiscard]] std::int64_t received() const noexcept { return received_; }
  [[nodiscard]] std::int64_t lines() const noexcept { return lines_; }
  [[nodiscard]] Clock::time_point firstReceived() const noexcept { return firstReceived_; }
  [[nodiscard]] Clock::time_point lastReceived() const noexcept { return lastReceived_; }
  void resetCounts();

private:
  std::int64_t received_ = 0;
  std::int64_t lines_ = 0;
  Clock::time_point firstReceived_{};
  Clock::time_point lastReceived_{};
};

} // namespace vostrel::bench
