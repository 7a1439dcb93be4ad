// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "flood_payload.hpp"

#include <array>
#include <string_view>

namespace vostrel::bench {

namespace {

constexpr std::array<std::string_view, 12> kEscapes = {
    "\x1b[2J",                // clear screen
    "\x1b[31;1m",             // colour
    "\x1b]0;owned\x07",       // window title
    "\x1b]8;;http://x\x1b\\", // hyperlink
    "\x9b"
    "2J",            // 8-bit CSI
    "\x1b[1A\x1b[K", // cursor up, erase line: fakes an earlier line
    "\r\nSocket closed.\r\n",
    "\xe2\x80\xae", // bytes of a right-to-left override
    "\xc2\x85",     // bytes of NEL
    "\x1b"
    "c", // reset terminal
    std::string_view("\0\0\0", 3),
    "\x7f\x08\x08",
};

constexpr std::size_t kSmallestSmall = 1;
constexpr std::size_t kLargestSmall = 200;

} // namespace

FloodPayloads::FloodPayloads(std::uint64_t seed, std::uint64_t bigEvery)
    : state_(seed), bigEvery_(bigEvery) {}

std::uint64_t FloodPayloads::random() {
  // SplitMix64: tiny, fast and the same everywhere.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void FloodPayloads::appendPiece(std::string &payload) {
  const std::uint64_t kind = below(100);
  if (kind < 8) {
    payload.append(kEscapes[below(kEscapes.size())]);
  } else if (kind < 20) {
    constexpr std::string_view kSpaces(" \t\n\r\v\f\0", 7);
    payload.push_back(kSpaces[below(kSpaces.size())]);
  } else if (kind < 35) {
    payload.push_back(static_cast<char>(below(0x20)));
  } else if (kind < 45) {
    payload.push_back(static_cast<char>(0x80 + below(0x20)));
  } else if (kind < 70) {
    payload.push_back(static_cast<char>(0x21 + below(0x5E)));
  } else {
    payload.push_back(static_cast<char>(below(256)));
  }
}

std::string FloodPayloads::next() {
  const bool big = bigEvery_ > 0 && below(bigEvery_) == 0;
  const std::size_t size =
      big ? kLargestPayload : kSmallestSmall + below(kLargestSmall - kSmallestSmall + 1);
  std::string payload;
  payload.reserve(size + 32);
  while (payload.size() < size) {
    appendPiece(payload);
  }
  payload.resize(size);
  return payload;
}

} // namespace vostrel::bench
