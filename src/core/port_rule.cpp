#include "core/port_rule.hpp"

#include "core/protocol.hpp"

#include <cstddef>
#include <limits>
#include <optional>

namespace vostrel {
namespace {

[[nodiscard]] constexpr bool isUnicodeWhiteSpace(char16_t c) noexcept {
  return (c >= u'\u0009' && c <= u'\u000D') || c == u' ' || c == u'\u0085' || c == u'\u00A0' ||
         c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' || c == u'\u2029' ||
         c == u'\u202F' || c == u'\u205F' || c == u'\u3000' || c == u'\uFEFF';
}

[[nodiscard]] constexpr int hexDigitValue(char16_t c) noexcept {
  if (c >= u'0' && c <= u'9') {
    return c - u'0';
  }
  if (c >= u'a' && c <= u'f') {
    return c - u'a' + 10;
  }
  if (c >= u'A' && c <= u'F') {
    return c - u'A' + 10;
  }
  return -1;
}

// Hex literals name a bit pattern: any value up to 64 bits, read as two's complement.
[[nodiscard]] std::optional<std::uint64_t> parseHexBits(std::u16string_view digits) noexcept {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint64_t bits = 0;
  int significantDigits = 0;
  for (const char16_t c : digits) {
    const int digit = hexDigitValue(c);
    if (digit < 0) {
      return std::nullopt;
    }
    if (bits != 0 || digit != 0) {
      ++significantDigits;
    }
    if (significantDigits > 16) {
      return std::nullopt;
    }
    bits = (bits << 4) | static_cast<std::uint64_t>(digit);
  }
  return bits;
}

// Decimal literals are numbers: their magnitude must fit a signed 64-bit value with its sign.
[[nodiscard]] std::optional<std::uint64_t>
parseDecimalMagnitude(std::u16string_view digits, std::uint64_t maxMagnitude) noexcept {
  if (digits.empty()) {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  for (const char16_t c : digits) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
    const auto digit = static_cast<std::uint64_t>(c - u'0');
    if (magnitude > (maxMagnitude - digit) / 10) {
      return std::nullopt;
    }
    magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

} // namespace

std::int64_t portFromInput(std::u16string_view text) noexcept {
  while (!text.empty() && isUnicodeWhiteSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isUnicodeWhiteSpace(text.back())) {
    text.remove_suffix(1);
  }

  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }

  constexpr auto kMaxPositive =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::optional<std::uint64_t> bits;
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    bits = parseHexBits(text.substr(2));
  } else {
    bits = parseDecimalMagnitude(text, negative ? kMaxPositive + 1 : kMaxPositive);
  }
  if (!bits) {
    return kDefaultDiscoveryPort;
  }
  // Negation and the final conversion are done on the bit pattern, which is what makes
  // "-9223372036854775808" and "0xFFFFFFFFFFFFFFFF" well defined.
  const std::uint64_t result = negative ? ~*bits + 1 : *bits;
  return static_cast<std::int64_t>(result);
}

} // namespace vostrel
