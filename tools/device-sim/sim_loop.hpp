// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "answer_schedule.hpp"
#include "board_pages.hpp"
#include "request_log.hpp"
#include "simulated_boards.hpp"
#include "udp_endpoint.hpp"

#include <chrono>
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

namespace vostrel::sim {

// Receives on every endpoint, answers exact discovery requests and sends the answers when due.
class SimLoop {
public:
  // `endpoints[0]` listens on 0.0.0.0; when more are given, answers leave from endpoints[1..]
  // round-robin. The boards' times count from the loop's construction.
  // `pages`, when given, serves the boards' web pages from the same loop.
  SimLoop(SimulatedBoards boards, std::vector<UdpEndpoint> endpoints, AnswerSchedule schedule,
          RequestLog &requestLog, BoardPages *pages = nullptr);

  // Runs until `stopDescriptor` (a signalfd) becomes readable. Returns the exit status.
  [[nodiscard]] int run(int stopDescriptor);

private:
  using Clock = std::chrono::steady_clock;

  struct PendingAnswer {
    Clock::time_point due;
    std::uint64_t sequence = 0;
    std::size_t device = 0;
    sockaddr_in to{};

    // Earliest first; equal times keep their order of scheduling.
    [[nodiscard]] bool operator>(const PendingAnswer &other) const {
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };

  void drain(UdpEndpoint &endpoint);
  void scheduleAnswers(const sockaddr_in &requester);
  void sendDueAnswers();
  [[nodiscard]] int pollTimeoutMs() const;
  [[nodiscard]] UdpEndpoint &senderFor(std::size_t device);
  [[nodiscard]] std::chrono::milliseconds sinceStart(Clock::time_point at) const;

  SimulatedBoards m_boards;
  Clock::time_point m_start;
  std::vector<UdpEndpoint> m_endpoints;
  AnswerSchedule m_schedule;
  RequestLog &m_requestLog;
  BoardPages *m_pages;
  std::priority_queue<PendingAnswer, std::vector<PendingAnswer>, std::greater<>> m_pending;
  std::uint64_t m_nextSequence = 0;
  Clock::time_point m_nextSendAllowed{};
};

} // namespace vostrel::sim
