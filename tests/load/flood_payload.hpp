// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vostrel::bench {

// The largest UDP payload an IPv4 datagram can carry.
inline constexpr std::size_t kLargestPayload = 65'507;

// Hostile datagrams from a seed: mostly small, one in `bigEvery` of the largest size, made of
// random bytes with a heavy share of control characters, line breaks, NUL and white space, and
// terminal escape sequences (CSI, OSC, 8-bit CSI, bidi overrides as raw bytes). The same seed
// gives the same sequence on every machine.
class FloodPayloads {
public:
  FloodPayloads(std::uint64_t seed, std::uint64_t bigEvery);

  [[nodiscard]] std::string next();

private:
  [[nodiscard]] std::uint64_t random();
  [[nodiscard]] std::uint64_t below(std::uint64_t bound) { return random() % bound; }
  void appendPiece(std::string &payload);

  std::uint64_t state_;
  std::uint64_t bigEvery_;
};

} // namespace vostrel::bench
