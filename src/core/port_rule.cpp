// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/port_rule.hpp"

#include "core/integer_literal.hpp"
#include "core/protocol.hpp"

#include <limits>
#include <optional>

namespace vostrel {

std::int64_t portFromInput(std::u16string_view text) noexcept {
  const std::optional<IntegerLiteral> literal =
      readIntegerLiteral(text, {.whiteSpaceAround = true, .sign = true, .hex = true});
  if (!literal) {
    return kDefaultDiscoveryPort;
  }
  // Decimal literals are numbers: their magnitude must fit a signed 64-bit value with its sign.
  // Hex literals name a bit pattern: any value up to 64 bits, read as two's complement.
  constexpr auto kMaxPositive =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!literal->hex && literal->magnitude > (literal->negative ? kMaxPositive + 1 : kMaxPositive)) {
    return kDefaultDiscoveryPort;
  }
  // Negation and the final conversion are done on the bit pattern, which is what makes
  // "-9223372036854775808" and "0xFFFFFFFFFFFFFFFF" well defined.
  const std::uint64_t bits = literal->negative ? ~literal->magnitude + 1 : literal->magnitude;
  return static_cast<std::int64_t>(bits);
}

} // namespace vostrel
