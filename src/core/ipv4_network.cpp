// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/ipv4_network.hpp"

#include <algorithm>
#include <array>

namespace vostrel {

std::optional<Ipv4Address> parseIpv4(std::string_view text) noexcept {
  Ipv4Address address = 0;
  std::size_t at = 0;
  for (int octet = 0; octet < 4; ++octet) {
    if (octet > 0) {
      if (at >= text.size() || text[at] != '.') {
        return std::nullopt;
      }
      ++at;
    }
    const std::size_t start = at;
    unsigned value = 0;
    while (at < text.size() && at - start < 3 && text[at] >= '0' && text[at] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
    }
    const std::size_t digits = at - start;
    if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) {
      return std::nullopt;
    }
    address = (address << 8) | value;
  }
  if (at != text.size()) {
    return std::nullopt;
  }
  return address;
}

std::string_view hostOfIpAddress(std::string_view ipAddress) noexcept {
  return ipAddress.substr(0, ipAddress.find(':'));
}

std::string formatIpv4(Ipv4Address address) {
  // Written digit by digit: a list of 100,000 rows formats as many senders.
  std::array<char, 15> text{};
  std::size_t length = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned octet = (address >> shift) & 0xFFu;
    if (octet >= 100) {
      text[length++] = static_cast<char>('0' + octet / 100);
    }
    if (octet >= 10) {
      text[length++] = static_cast<char>('0' + octet / 10 % 10);
    }
    text[length++] = static_cast<char>('0' + octet % 10);
    if (shift > 0) {
      text[length++] = '.';
    }
  }
  return {text.data(), length};
}

Ipv4Address Ipv4Network::mask() const noexcept {
  const int length = std::clamp(prefixLength, 0, 32);
  // A shift by 32 is undefined, so the empty prefix is its own case.
  return length == 0 ? 0u : ~Ipv4Address{0} << (32 - length);
}

bool Ipv4Network::contains(Ipv4Address other) const noexcept {
  return ((address ^ other) & mask()) == 0;
}

std::string Ipv4Network::addressText() const {
  return formatIpv4(address) + '/' + std::to_string(std::clamp(prefixLength, 0, 32));
}

std::string Ipv4Network::networkText() const {
  return formatIpv4(address & mask()) + '/' + std::to_string(std::clamp(prefixLength, 0, 32));
}

} // namespace vostrel
