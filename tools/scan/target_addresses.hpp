// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ipv4_network.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel::scan {

// The most addresses all --target options may cover together: one /16.
inline constexpr std::uint64_t kMaxTargetAddresses = 65'536;

// One --target: a single address (prefix 32) or a network given as ADDR/PREFIX, whose host bits
// are cleared.
struct TargetRange {
  std::uint32_t network = 0;
  int prefix = 32;

  // Every address the range covers, network and broadcast addresses included.
  [[nodiscard]] std::uint64_t size() const noexcept { return std::uint64_t{1} << (32 - prefix); }
  friend bool operator==(const TargetRange &, const TargetRange &) = default;
};

// Reads "ADDR" or "ADDR/PREFIX" (PREFIX 16..32). Returns the range, or a sentence that says what
// is wrong with `text`.
struct TargetParse {
  std::optional<TargetRange> range;
  std::string error;
};
[[nodiscard]] TargetParse parseTarget(std::string_view text);

// The addresses to send to, in the order given, each once. The network and broadcast addresses
// of a prefix up to /30 are left out: nothing answers there, and the broadcast one would reach
// every host of that network. Callers check the sum of size() against kMaxTargetAddresses first.
[[nodiscard]] std::vector<std::uint32_t> expandTargets(const std::vector<TargetRange> &targets);

} // namespace vostrel::scan
