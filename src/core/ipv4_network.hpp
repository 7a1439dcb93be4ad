// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vostrel {

// An IPv4 address as a number, most significant octet first (10.0.0.5 is 0x0A000005).
using Ipv4Address = std::uint32_t;

// Reads strict dotted decimal: four numbers 0..255, no sign, no leading zero, nothing around
// them. Other forms ("010.1.1.1", "0x7f.1", "1.2.3") are not read, because what they mean
// depends on who reads them.
[[nodiscard]] std::optional<Ipv4Address> parseIpv4(std::string_view text) noexcept;
// The host of an "IP Address" value: the text before ":port", or all of it.
[[nodiscard]] std::string_view hostOfIpAddress(std::string_view ipAddress) noexcept;
// Dotted decimal.
[[nodiscard]] std::string formatIpv4(Ipv4Address address);

// One IPv4 address of a local interface with the length of its network's prefix.
struct Ipv4Network {
  Ipv4Address address = 0;
  int prefixLength = 0; // 0..32; anything else is read as the nearest of the two

  [[nodiscard]] Ipv4Address mask() const noexcept;
  [[nodiscard]] bool contains(Ipv4Address other) const noexcept;
  // The interface's own address and prefix: "192.168.214.1/24".
  [[nodiscard]] std::string addressText() const;
  // The network: "192.168.214.0/24".
  [[nodiscard]] std::string networkText() const;

  friend bool operator==(const Ipv4Network &, const Ipv4Network &) = default;
};

} // namespace vostrel
