// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "mac_address.hpp"

#include <array>

namespace vostrel::sim {

namespace {

// Converts MAC addresses between text and a 48-bit number whose highest byte is the first group,
// so that addresses can be counted up by plain addition. Parsing yields nothing unless the whole
// text fits the form; formatting reads only the low 48 bits.
constexpr std::uint64_t kMacMask = (std::uint64_t{1} << 48U) - 1U;

[[nodiscard]] std::optional<unsigned> hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<unsigned>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<unsigned>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<unsigned>(c - 'A' + 10);
  }
  return std::nullopt;
}

} // namespace

std::optional<MacAddress> parseMacAddress(std::string_view text) {
  constexpr std::size_t kTextLength = 17;
  if (text.size() != kTextLength) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (std::size_t group = 0; group < 6; ++group) {
    const std::size_t at = group * 3;
    // Separators sit at 2, 5, 8, 11 and 14. Each is checked alone, so a mix of ':' and '-' passes.
    if (group > 0 && text[at - 1] != ':' && text[at - 1] != '-') {
      return std::nullopt;
    }
    const auto high = hexDigit(text[at]);
    const auto low = hexDigit(text[at + 1]);
    if (!high || !low) {
      return std::nullopt;
    }
    // Earlier groups move up one byte: 0x02 followed by "1F" gives 0x021F.
    value = (value << 8U) | (*high << 4U) | *low;
  }
  return MacAddress{value};
}

std::string formatMacAddress(MacAddress mac) {
  static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string text;
  text.reserve(17);
  for (int group = 5; group >= 0; --group) {
    const auto byte = (mac.value >> (static_cast<unsigned>(group) * 8U)) & 0xFFU;
    text.push_back(kDigits[byte >> 4U]);
    text.push_back(kDigits[byte & 0x0FU]);
    if (group > 0) {
      text.push_back(':');
    }
  }
  return text;
}

MacAddress offsetMacAddress(MacAddress base, std::uint64_t offset) {
  // The mask drops the carry: FF:FF:FF:FF:FF:FF plus 1 is 00:00:00:00:00:00.
  return MacAddress{(base.value + offset) & kMacMask};
}

} // namespace vostrel::sim
