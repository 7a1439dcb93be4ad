// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/integer_literal.hpp"

namespace vostrel {
namespace {

[[nodiscard]] constexpr bool isUnicodeWhiteSpace(char16_t c) noexcept {
  return (c >= u'\u0009' && c <= u'\u000D') || c == u' ' || c == u'\u0085' || c == u'\u00A0' ||
         c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' || c == u'\u2029' ||
         c == u'\u202F' || c == u'\u205F' || c == u'\u3000' || c == u'\uFEFF';
}

// Bytes may be UTF-8: only the ASCII white space is certain to be white space.
[[nodiscard]] constexpr bool isWhiteSpace(char c) noexcept {
  return (c >= '\t' && c <= '\r') || c == ' ';
}

[[nodiscard]] constexpr bool isWhiteSpace(char16_t c) noexcept {
  return isUnicodeWhiteSpace(c);
}

template <typename Char> [[nodiscard]] constexpr int digitValue(Char c, unsigned base) noexcept {
  if (c >= Char('0') && c <= Char('9')) {
    return static_cast<int>(c - Char('0'));
  }
  if (base == 16 && c >= Char('a') && c <= Char('f')) {
    return static_cast<int>(c - Char('a')) + 10;
  }
  if (base == 16 && c >= Char('A') && c <= Char('F')) {
    return static_cast<int>(c - Char('A')) + 10;
  }
  return -1;
}

template <typename Char>
[[nodiscard]] std::optional<IntegerLiteral> read(std::basic_string_view<Char> text,
                                                 IntegerLiteralSyntax syntax) noexcept {
  if (syntax.whiteSpaceAround) {
    while (!text.empty() && isWhiteSpace(text.front())) {
      text.remove_prefix(1);
    }
    while (!text.empty() && isWhiteSpace(text.back())) {
      text.remove_suffix(1);
    }
  }

  IntegerLiteral literal;
  if (syntax.sign && !text.empty() && (text.front() == Char('+') || text.front() == Char('-'))) {
    literal.negative = text.front() == Char('-');
    text.remove_prefix(1);
  }
  if (syntax.hex && text.size() >= 2 && text[0] == Char('0') &&
      (text[1] == Char('x') || text[1] == Char('X'))) {
    literal.hex = true;
    text.remove_prefix(2);
  }
  if (text.empty()) {
    return std::nullopt;
  }

  const unsigned base = literal.hex ? 16 : 10;
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  for (const Char c : text) {
    const int digit = digitValue(c, base);
    if (digit < 0) {
      return std::nullopt;
    }
    const auto value = static_cast<std::uint64_t>(digit);
    if (literal.magnitude > (kMax - value) / base) {
      return std::nullopt;
    }
    literal.magnitude = literal.magnitude * base + value;
  }
  return literal;
}

template <typename Char>
[[nodiscard]] std::optional<std::uint64_t> readUnsigned(std::basic_string_view<Char> text,
                                                        IntegerLiteralSyntax syntax,
                                                        std::uint64_t max) noexcept {
  syntax.sign = false;
  const std::optional<IntegerLiteral> literal = read(text, syntax);
  if (!literal || literal->magnitude > max) {
    return std::nullopt;
  }
  return literal->magnitude;
}

} // namespace

std::optional<IntegerLiteral> readIntegerLiteral(std::u16string_view text,
                                                 IntegerLiteralSyntax syntax) noexcept {
  return read(text, syntax);
}

std::optional<std::uint64_t> readUnsignedLiteral(std::u16string_view text,
                                                 IntegerLiteralSyntax syntax,
                                                 std::uint64_t max) noexcept {
  return readUnsigned(text, syntax, max);
}

std::optional<std::uint64_t> readUnsignedLiteral(std::string_view text, IntegerLiteralSyntax syntax,
                                                 std::uint64_t max) noexcept {
  return readUnsigned(text, syntax, max);
}

} // namespace vostrel
