#pragma once

#include "answer_schedule.hpp"
#include "request_log.hpp"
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
  // `payloads`: one datagram per device, in device order. `endpoints[0]` listens on 0.0.0.0;
  // when more are given, answers leave from endpoints[1..] round-robin.
  SimLoop(std::vector<std::string> payloads, std::vector<UdpEndpoint> endpoints,
          AnswerSchedule schedule, RequestLog &requestLog);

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

  std::vector<std::string> m_payloads;
  std::vector<UdpEndpoint> m_endpoints;
  AnswerSchedule m_schedule;
  RequestLog &m_requestLog;
  std::priority_queue<PendingAnswer, std::vector<PendingAnswer>, std::greater<>> m_pending;
  std::uint64_t m_nextSequence = 0;
  Clock::time_point m_nextSendAllowed{};
};

} // namespace vostrel::sim
