// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "target_addresses.hpp"

#include <charconv>
#include <unordered_set>

namespace vostrel::scan {

namespace {

// Reads 1..3 decimal digits without a leading zero (a lone "0" is fine) as a value up to `max`.
std::optional<unsigned> parseSmallNumber(std::string_view text, unsigned max) noexcept {
  // Three digits at most keep the value under 1000, so the conversion below cannot overflow. "0"
  // passes, while "00" and "08" are refused.
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  unsigned value = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops quietly at the first character it cannot use, so "24x" would read as 24 if
  // `ptr` were not compared with the end.
  if (ec != std::errc{} || ptr != end || value > max) {
    return std::nullopt;
  }
  return value;
}

bool isUnicast(std::uint32_t address) noexcept {
  const std::uint32_t firstOctet = address >> 24;
  // 0.0.0.0/8 means "this host", 224/4 is multicast and 240/4 (with 255.255.255.255) reserved.
  return firstOctet != 0 && firstOctet < 224;
}

std::uint32_t maskOf(int prefix) noexcept {
  // Shifting a 32-bit value by 32 is undefined, hence the separate case for prefix 0. Prefix 24
  // shifts by 8 and gives 0xFFFFFF00.
  return prefix == 0 ? 0u : ~std::uint32_t{0} << (32 - prefix);
}

} // namespace

TargetParse parseTarget(std::string_view text) {
  // Built by appending: GCC 12 at -O3 warns (-Wrestrict, a false alarm) on "'" + std::string.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  const std::size_t slash = text.find('/');
  // Without a slash, `slash` is npos and substr() takes the whole text, so both forms share this
  // line.
  const std::optional<std::uint32_t> address = parseIpv4(text.substr(0, slash));
  if (!address) {
    return {std::nullopt, quoted + " is not an IPv4 address such as 192.168.1.20 or 10.0.0.0/24"};
  }
  int prefix = 32;
  if (slash != std::string_view::npos) {
    const std::optional<unsigned> bits = parseSmallNumber(text.substr(slash + 1), 32);
    if (!bits) {
      return {std::nullopt, quoted + " has no prefix length of 0 to 32 after the '/'"};
    }
    prefix = static_cast<int>(*bits);
  }
  // Prefixes 0 to 15 are well-formed numbers, so they get a sentence about size instead of the one
  // about a bad prefix.
  if (prefix < 16) {
    return {std::nullopt, quoted + " covers more than a /16 (65536 addresses)"};
  }
  const TargetRange range{*address & maskOf(prefix), prefix};
  // Testing the network address covers the whole range: with a prefix of at least 16, the first
  // octet is the same for each address in it.
  if (!isUnicast(range.network)) {
    return {std::nullopt, quoted + " is not a unicast address (0.x, multicast and reserved "
                                   "addresses cannot be targets)"};
  }
  return {range, {}};
}

std::vector<std::uint32_t> expandTargets(const std::vector<TargetRange> &targets) {
  std::vector<std::uint32_t> addresses;
  std::unordered_set<std::uint32_t> seen;
  for (const TargetRange &range : targets) {
    // 64-bit bounds let the loop's counter step past the last address without wrapping to 0.
    std::uint64_t first = range.network;
    std::uint64_t last = range.network + range.size() - 1;
    if (range.prefix <= 30) {
      ++first;
      --last;
    }
    for (std::uint64_t address = first; address <= last; ++address) {
      // insert() reports true only for a new address, so overlapping ranges add nothing twice and
      // the first mention sets the order.
      if (seen.insert(static_cast<std::uint32_t>(address)).second) {
        addresses.push_back(static_cast<std::uint32_t>(address));
      }
    }
  }
  return addresses;
}

} // namespace vostrel::scan
