// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vostrel {

// What an integer literal may hold besides decimal digits; everything is off by default.
struct IntegerLiteralSyntax {
  // White space at either end is ignored (for UTF-16 text the Unicode spaces too, such as the
  // no-break space; for bytes only ASCII).
  bool whiteSpaceAround = false;
  // An optional "+" or "-" before the digits.
  bool sign = false;
  // "0x" or "0X" and hexadecimal digits instead of decimal ones.
  bool hex = false;
};

// An integer literal as written: its sign and the value of its digits. A leading 0 is still
// decimal.
struct IntegerLiteral {
  bool negative = false;
  bool hex = false;
  std::uint64_t magnitude = 0;
};

// Reads `text`, whole, as one integer literal of `syntax`. Nothing for any other text and for
// digits whose value does not fit 64 bits; no text can overflow. The range a number may take is
// its reader's own rule.
[[nodiscard]] std::optional<IntegerLiteral>
readIntegerLiteral(std::u16string_view text, IntegerLiteralSyntax syntax) noexcept;

// An unsigned literal (no sign, white space or hex unless `syntax` allows them; a "-" is never
// read) whose value is at most `max`.
[[nodiscard]] std::optional<std::uint64_t> readUnsignedLiteral(std::u16string_view text,
                                                               IntegerLiteralSyntax syntax,
                                                               std::uint64_t max) noexcept;
[[nodiscard]] std::optional<std::uint64_t>
readUnsignedLiteral(std::string_view text, IntegerLiteralSyntax syntax, std::uint64_t max) noexcept;

} // namespace vostrel
