// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "sim_loop.hpp"

#include "core/protocol.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

#include <poll.h>

namespace vostrel::sim {

// Runs the whole simulator in one poll loop without threads or locks. Each turn waits on the stop
// descriptor, the UDP endpoints and the web pages, drains readable endpoints, serves the pages and
// then sends what is due. A matching request becomes one queued answer for each board that is up
// and not drawn as lost. The queue's top and m_nextSendAllowed decide both what may leave and how
// long poll sleeps.
SimLoop::SimLoop(SimulatedBoards boards, std::vector<UdpEndpoint> endpoints,
                 AnswerSchedule schedule, RequestLog &requestLog, BoardPages *pages)
    : m_boards(std::move(boards)), m_start(Clock::now()), m_endpoints(std::move(endpoints)),
      m_schedule(std::move(schedule)), m_requestLog(requestLog), m_pages(pages) {}

int SimLoop::run(int stopDescriptor) {
  std::vector<pollfd> watched;
  for (;;) {
    // Rebuilt each turn because web connections come and go. It also zeroes revents, so a poll
    // interrupted by EINTR counts as nothing ready.
    watched.clear();
    watched.push_back(pollfd{stopDescriptor, POLLIN, 0});
    for (const auto &endpoint : m_endpoints) {
      watched.push_back(pollfd{endpoint.descriptor(), POLLIN, 0});
    }
    const std::size_t firstPage = watched.size();
    int timeoutMs = pollTimeoutMs();
    if (m_pages != nullptr) {
      m_pages->addPollEntries(watched);
      const int pagesMs = m_pages->pollTimeoutMs();
      // A negative timeout means no limit, so it must not win as the smaller number: -1 and 3000
      // give 3000, 20 and 3000 give 20.
      if (pagesMs >= 0 && (timeoutMs < 0 || pagesMs < timeoutMs)) {
        timeoutMs = pagesMs;
      }
    }
    const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
    if (ready < 0 && errno != EINTR) {
      std::cerr << "vostrel-device-sim: poll: " << std::strerror(errno) << '\n';
      return 1;
    }
    // Looked at first, so stopping drops the answers still queued.
    if ((watched[0].revents & POLLIN) != 0) {
      std::cout << "vostrel-device-sim: stopping" << std::endl;
      return 0;
    }
    for (std::size_t i = 1; i < firstPage; ++i) {
      if ((watched[i].revents & POLLIN) != 0) {
        drain(m_endpoints[i - 1]);
      }
    }
    if (m_pages != nullptr) {
      m_pages->handle(watched.data() + firstPage, watched.size() - firstPage);
    }
    sendDueAnswers();
  }
}

void SimLoop::drain(UdpEndpoint &endpoint) {
  while (auto datagram = endpoint.receive()) {
    if (datagram->payload != kDiscoveryRequest) {
      continue;
    }
    const std::string sender = describe(datagram->sender);
    m_requestLog.record(sender);
    std::cout << "request from " << sender << " on " << endpoint.address() << std::endl;
    scheduleAnswers(datagram->sender);
  }
}

void SimLoop::scheduleAnswers(const sockaddr_in &requester) {
  const auto now = Clock::now();
  // Drawn for all boards, even those skipped below, so a board that is down does not shift the
  // jitter of the others.
  const auto offsets = m_schedule.offsetsFor(static_cast<std::uint32_t>(m_boards.count()));
  for (std::size_t device = 0; device < offsets.size(); ++device) {
    // A board that has not booted yet, or has left, never heard the request.
    if (!m_boards.isUp(device, sinceStart(now)) || m_schedule.losesAnswer()) {
      continue;
    }
    m_pending.push(PendingAnswer{now + offsets[device], m_nextSequence++, device, requester});
  }
}

void SimLoop::sendDueAnswers() {
  const auto gap = m_schedule.minimumGap();
  while (!m_pending.empty()) {
    const auto now = Clock::now();
    const PendingAnswer &next = m_pending.top();
    // The top is the earliest answer, so when it must wait, all behind it wait too.
    if (next.due > now || now < m_nextSendAllowed) {
      return;
    }
    // A board that left between the request and its answer stays silent.
    if (!m_boards.isUp(next.device, sinceStart(now))) {
      m_pending.pop();
      continue;
    }
    if (!senderFor(next.device).sendTo(m_boards.answerAt(next.device, sinceStart(now)), next.to)) {
      std::cerr << "vostrel-device-sim: send to " << describe(next.to)
                << " failed: " << std::strerror(errno) << '\n';
    }
    m_pending.pop();
    if (gap.count() > 0) {
      // Counted from after the send and shared by all requesters: with a 1 ms gap, three answers
      // due together leave in three steps, at least 1 ms apart.
      m_nextSendAllowed = Clock::now() + gap;
    }
  }
}

int SimLoop::pollTimeoutMs() const {
  if (m_pending.empty()) {
    return -1;
  }
  // Waiting for the due time alone would spin while the gap still runs.
  const auto wakeAt = std::max(m_pending.top().due, m_nextSendAllowed);
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - Clock::now());
  return wait.count() > 0 ? static_cast<int>(wait.count()) : 0;
}

std::chrono::milliseconds SimLoop::sinceStart(Clock::time_point at) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(at - m_start);
}

UdpEndpoint &SimLoop::senderFor(std::size_t device) {
  if (m_endpoints.size() == 1) {
    return m_endpoints.front();
  }
  // Skips the wildcard endpoint: with two sources, devices 0, 1 and 2 use endpoints 1, 2 and 1.
  return m_endpoints[1 + device % (m_endpoints.size() - 1)];
}

} // namespace vostrel::sim
