// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vostrel::sim {

// A 48-bit MAC address kept as a number so that simulated devices can count up from a base.
struct MacAddress {
  std::uint64_t value = 0;
};

// Accepts six two-digit hex groups separated by ':' or '-', in either case.
[[nodiscard]] std::optional<MacAddress> parseMacAddress(std::string_view text);
// Upper-case hex with ':' separators; wraps around within 48 bits.
[[nodiscard]] std::string formatMacAddress(MacAddress mac);
[[nodiscard]] MacAddress offsetMacAddress(MacAddress base, std::uint64_t offset);

} // namespace vostrel::sim
