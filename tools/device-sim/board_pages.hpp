// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <poll.h>

namespace vostrel::sim {

// The boards' built-in web servers: one TCP listener on 0.0.0.0:PORT, so each board's page is
// reached on whichever of the link's addresses it reports. Every connection gets one answer and
// is closed; one that sends no complete request head in time, or too large a one, is closed
// unanswered, so that no client can hold the simulator's single loop.
class BoardPages {
public:
  // Throws std::runtime_error naming the port and the system error.
  explicit BoardPages(std::uint16_t port);
  ~BoardPages();
  BoardPages(const BoardPages &) = delete;
  BoardPages &operator=(const BoardPages &) = delete;

  // Appends the descriptors to wait on: the listener and each open connection.
  void addPollEntries(std::vector<pollfd> &entries) const;
  // Handles what `entries` (as filled by addPollEntries, then polled) says is ready, and closes
  // connections whose time is up.
  void handle(const pollfd *entries, std::size_t count);
  // Milliseconds until the next connection's time is up; -1 when none is open.
  [[nodiscard]] int pollTimeoutMs() const;

private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int fd = -1;
    std::string head;
    Clock::time_point deadline;
  };

  void acceptWaiting();
  // Returns true when the connection is finished (answered or dropped) and must be closed.
  [[nodiscard]] bool readFrom(Connection &connection);

  int m_listener = -1;
  std::vector<Connection> m_connections;
};

} // namespace vostrel::sim
