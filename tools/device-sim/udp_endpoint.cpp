// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "udp_endpoint.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vostrel::sim {

namespace {

// Larger than any IPv4 UDP payload, so a datagram is never cut.
constexpr std::size_t kReceiveBufferSize = 65536;

// Reads errno when called, so call it straight after the failing call, before anything else can
// change errno.
[[nodiscard]] std::runtime_error systemError(const std::string &what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

// The destructor does not run when a constructor throws, so each failure after the socket is
// opened closes it here. The address is parsed first, while there is nothing to close.
UdpEndpoint::UdpEndpoint(const std::string &address, std::uint16_t port) : m_address(address) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
    throw std::runtime_error("not an IPv4 address: '" + address + "'");
  }
  // SOCK_NONBLOCK lets receive() return at once when nothing waits, and makes a full send buffer
  // show up in sendTo() as EAGAIN.
  m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_fd < 0) {
    throw systemError("socket");
  }
  const int on = 1;
  if (::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    // The message is built before close(), which may overwrite errno.
    const auto error = systemError("setsockopt(SO_REUSEADDR)");
    ::close(m_fd);
    throw error;
  }
  if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
    const auto error = systemError("bind " + address + ":" + std::to_string(port));
    ::close(m_fd);
    throw error;
  }
}

UdpEndpoint::~UdpEndpoint() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps one owner.
UdpEndpoint::UdpEndpoint(UdpEndpoint &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_address(std::move(other.m_address)) {}

UdpEndpoint &UdpEndpoint::operator=(UdpEndpoint &&other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    m_fd = std::exchange(other.m_fd, -1);
    m_address = std::move(other.m_address);
  }
  return *this;
}

std::optional<ReceivedDatagram> UdpEndpoint::receive() {
  // One buffer shared by all endpoints keeps 64 KiB off the stack; calls to receive() must
  // therefore not overlap across threads, even on different endpoints.
  static std::array<char, kReceiveBufferSize> buffer;
  ReceivedDatagram datagram;
  socklen_t senderLength = sizeof datagram.sender;
  const auto received = ::recvfrom(m_fd, buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr *>(&datagram.sender), &senderLength);
  // Only a negative result means no datagram: an empty one gives 0 and is returned with an empty
  // payload.
  if (received < 0) {
    return std::nullopt;
  }
  datagram.payload.assign(buffer.data(), static_cast<std::size_t>(received));
  return datagram;
}

bool UdpEndpoint::sendTo(std::string_view payload, const sockaddr_in &to) {
  for (;;) {
    const auto sent = ::sendto(m_fd, payload.data(), payload.size(), 0,
                               reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent >= 0) {
      return true;
    }
    // A signal interrupted the call before anything was sent, so the same datagram is tried again.
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // The send buffer is full (burst mode): wait until it drains instead of dropping answers.
      pollfd writable{m_fd, POLLOUT, 0};
      ::poll(&writable, 1, -1);
      continue;
    }
    return false;
  }
}

std::string describe(const sockaddr_in &address) {
  std::array<char, INET_ADDRSTRLEN> text{};
  ::inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size());
  return std::string(text.data()) + ":" + std::to_string(ntohs(address.sin_port));
}

} // namespace vostrel::sim
