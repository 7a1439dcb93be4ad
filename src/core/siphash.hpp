// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vostrel {

using SipKey = std::array<std::uint64_t, 2>;

// SipHash with `CompressionRounds` rounds per eight-byte word and `FinalizationRounds` at the
// end (SipHash-c-d), over `bytes` with a 128-bit key given as two little-endian halves. The
// published SipHash-2-4 vectors prove the code that the faster variants share.
template <int CompressionRounds, int FinalizationRounds>
[[nodiscard]] constexpr std::uint64_t sipHash(const SipKey &key, std::string_view bytes) noexcept {
  std::uint64_t v0 = key[0] ^ 0x736f6d6570736575ULL;
  std::uint64_t v1 = key[1] ^ 0x646f72616e646f6dULL;
  std::uint64_t v2 = key[0] ^ 0x6c7967656e657261ULL;
  std::uint64_t v3 = key[1] ^ 0x7465646279746573ULL;

  const auto rotl = [](std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); };
  const auto rounds = [&](int count) {
    for (int i = 0; i < count; ++i) {
      v0 += v1;
      v1 = rotl(v1, 13);
      v1 ^= v0;
      v0 = rotl(v0, 32);
      v2 += v3;
      v3 = rotl(v3, 16);
      v3 ^= v2;
      v0 += v3;
      v3 = rotl(v3, 21);
      v3 ^= v0;
      v2 += v1;
      v1 = rotl(v1, 17);
      v1 ^= v2;
      v2 = rotl(v2, 32);
    }
  };
  const auto compress = [&](std::uint64_t word) {
    v3 ^= word;
    rounds(CompressionRounds);
    v0 ^= word;
  };
  // Little-endian words of up to eight bytes, the same on every host.
  const auto load = [&](std::size_t at, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = count; i-- > 0;) {
      word = (word << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return word;
  };

  const std::size_t length = bytes.size();
  const std::size_t whole = length - length % 8;
  for (std::size_t at = 0; at < whole; at += 8) {
    compress(load(at, 8));
  }
  compress(load(whole, length % 8) | (static_cast<std::uint64_t>(length & 0xFF) << 56));
  v2 ^= 0xFF;
  rounds(FinalizationRounds);
  return v0 ^ v1 ^ v2 ^ v3;
}

} // namespace vostrel
