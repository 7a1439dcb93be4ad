// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "board_pages.hpp"

#include "board_page.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vostrel::sim {

namespace {

// A request head of a browser or a probe fits many times over; past this the client is not one.
constexpr std::size_t kMaxRequestHead = 8192;
// Enough for a client on a loaded test host; short enough that idle connections do not pile up.
constexpr std::chrono::seconds kRequestTime{3};
// Limits the descriptors that clients can occupy; acceptWaiting closes newcomers while this many
// are open.
constexpr std::size_t kMaxConnections = 256;

[[nodiscard]] std::string localAddressOf(int fd) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  // The listener is bound to every address, but an accepted socket has the one the client
  // connected to, and that is what the page shows.
  if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &size) != 0) {
    return "?";
  }
  std::array<char, INET_ADDRSTRLEN> text{};
  return ::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size()) ? text.data() : "?";
}

} // namespace

BoardPages::BoardPages(std::uint16_t port) {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_listener < 0) {
    throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  }
  const int on = 1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // SO_REUSEADDR must be set before bind to count; it lets a restarted simulator take the port
  // while old connections linger in TIME_WAIT.
  if (::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(m_listener, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
      ::listen(m_listener, 64) != 0) {
    // The message is built before close(), which may change errno. The destructor does not run
    // when a constructor throws, so the listener is closed here.
    const std::string error =
        "web page on TCP port " + std::to_string(port) + ": " + std::strerror(errno);
    ::close(m_listener);
    throw std::runtime_error(error);
  }
}

BoardPages::~BoardPages() {
  for (const Connection &connection : m_connections) {
    ::close(connection.fd);
  }
  ::close(m_listener);
}

void BoardPages::addPollEntries(std::vector<pollfd> &entries) const {
  // The listener comes first and connections follow in order: handle() matches entries[i + 1] to
  // m_connections[i], so the list must not change between the two calls.
  entries.push_back(pollfd{m_listener, POLLIN, 0});
  for (const Connection &connection : m_connections) {
    entries.push_back(pollfd{connection.fd, POLLIN, 0});
  }
}

void BoardPages::handle(const pollfd *entries, std::size_t count) {
  // The connections polled are the first count - 1 of m_connections, in order; any accepted
  // below come after them and are read on the next turn.
  const std::size_t polled = count == 0 ? 0 : std::min(count - 1, m_connections.size());
  std::vector<bool> finished(polled, false);
  const auto now = Clock::now();
  for (std::size_t i = 0; i < polled; ++i) {
    Connection &connection = m_connections[i];
    // poll reports POLLHUP and POLLERR unasked. Reading then lets recv show the end or the error,
    // which finishes the connection instead of waking the loop again and again.
    if ((entries[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      finished[i] = readFrom(connection);
    }
    // Checked after the read, so a request that arrives just as time runs out is still answered.
    if (!finished[i] && now >= connection.deadline) {
      finished[i] = true;
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_connections.size(); ++i) {
    if (i < polled && finished[i]) {
      ::close(m_connections[i].fd);
    } else {
      m_connections[kept++] = std::move(m_connections[i]);
    }
  }
  m_connections.resize(kept);
  // Accepting comes last, so places freed in this turn already count towards kMaxConnections.
  if (count > 0 && (entries[0].revents & POLLIN) != 0) {
    acceptWaiting();
  }
}

int BoardPages::pollTimeoutMs() const {
  if (m_connections.empty()) {
    return -1;
  }
  const auto soonest = std::min_element(m_connections.begin(), m_connections.end(),
                                        [](const Connection &a, const Connection &b) {
                                          return a.deadline < b.deadline;
                                        })
                           ->deadline;
  // Rounded up: 0.4 ms left becomes 1, not 0, which would make poll return at once and spin until
  // the deadline.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now());
  return wait.count() > 0 ? static_cast<int>(wait.count()) : 0;
}

void BoardPages::acceptWaiting() {
  for (;;) {
    // Takes all waiting clients until accept4 fails, normally because the queue is empty. The
    // flags are given again because Linux does not pass them on from the listener.
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      return;
    }
    // Accepted and closed at once; left in the queue, it would keep the listener readable and the
    // loop busy.
    if (m_connections.size() >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    m_connections.push_back(Connection{fd, {}, Clock::now() + kRequestTime});
  }
}

bool BoardPages::readFrom(Connection &connection) {
  std::array<char, 2048> buffer{};
  for (;;) {
    const ssize_t got = ::recv(connection.fd, buffer.data(), buffer.size(), 0);
    if (got == 0) {
      return true;
    }
    if (got < 0) {
      // Nothing to read for now, or an interrupted call, keeps the connection open for a later
      // turn; any other error finishes it.
      return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }
    connection.head.append(buffer.data(), static_cast<std::size_t>(got));
    const auto end = connection.head.find("\r\n\r\n");
    if (end != std::string::npos) {
      // end + 4 includes the blank line: for "GET / HTTP/1.0" end is 14 and 18 bytes are passed
      // on. Anything after them is ignored.
      const std::string reply = boardPageAnswer(
          std::string_view(connection.head).substr(0, end + 4), localAddressOf(connection.fd));
      // The page is small enough for any socket buffer: one try, never waited on.
      [[maybe_unused]] const ssize_t sent =
          ::send(connection.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      return true;
    }
    // Checked after the search for the blank line, so a head completed by the chunk that crosses
    // the limit is still answered.
    if (connection.head.size() > kMaxRequestHead) {
      return true;
    }
  }
}

} // namespace vostrel::sim
