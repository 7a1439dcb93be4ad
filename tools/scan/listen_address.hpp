// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vostrel::scan {

// Where a watch serves HTTP: one IPv4 address, or every one as exporters do.
struct ListenAddress {
  // Nothing: every IPv4 address of the computer.
  std::optional<std::uint32_t> address;
  std::uint16_t port = 0;
  friend bool operator==(const ListenAddress &, const ListenAddress &) = default;
};

// Reads "PORT" or "ADDR:PORT" (a dotted IPv4 address, a decimal port from 1 to 65535). Returns
// the address, or a sentence that says what is wrong with `text`.
struct ListenParse {
  std::optional<ListenAddress> listen;
  std::string error;
};
[[nodiscard]] ListenParse parseListenAddress(std::string_view text);

} // namespace vostrel::scan
