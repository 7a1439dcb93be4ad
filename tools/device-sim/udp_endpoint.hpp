// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <netinet/in.h>

namespace vostrel::sim {

struct ReceivedDatagram {
  std::string payload;
  sockaddr_in sender{};
};

// An IPv4 UDP socket bound with SO_REUSEADDR. Owns its descriptor.
class UdpEndpoint {
public:
  // Throws std::runtime_error naming the address and the system error.
  UdpEndpoint(const std::string &address, std::uint16_t port);
  ~UdpEndpoint();
  UdpEndpoint(UdpEndpoint &&other) noexcept;
  UdpEndpoint &operator=(UdpEndpoint &&other) noexcept;
  UdpEndpoint(const UdpEndpoint &) = delete;
  UdpEndpoint &operator=(const UdpEndpoint &) = delete;

  [[nodiscard]] int descriptor() const { return m_fd; }
  [[nodiscard]] const std::string &address() const { return m_address; }

  // Reads one waiting datagram whole; nothing when none waits.
  [[nodiscard]] std::optional<ReceivedDatagram> receive();
  // Returns false and leaves errno set when the datagram could not be sent.
  [[nodiscard]] bool sendTo(std::string_view payload, const sockaddr_in &to);

private:
  int m_fd = -1;
  std::string m_address;
};

// "a.b.c.d:port"
[[nodiscard]] std::string describe(const sockaddr_in &address);

} // namespace vostrel::sim
