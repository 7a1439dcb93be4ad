// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_text.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vostrel {
namespace {

// Turns Latin-1 or UTF-8 text into UTF-8 for the console, with control characters and code points
// outside the allow list written as visible escapes. Latin-1 input goes byte by byte to
// appendLatin1Char, since each byte is its own code point; UTF-8 input is first cut into code
// points by decodeUtf8 and then goes through appendCodePoint, which hands values below 0x100 to
// the same Latin-1 rule. Both paths ask isShownAsIs before a character is written unescaped.
constexpr char kHexDigits[] = "0123456789abcdef";

// Does not check for surrogates or values above 0x10FFFF, so callers pass valid code points only.
// For example, 0xE9 takes the two-byte branch and gives C3 A9.
void appendUtf8(std::string &out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The code points written as they are, in order: an allow list, so that a character a later
// Unicode adds, or one no one thought of, is escaped until it is known to be visible.
constexpr CodePointRange kShownAsIs[] = {
#include "core/console_allowed_ranges.inc"
};

void appendHex(std::string &out, char32_t value, int minDigits) {
  int digits = minDigits;
  // Widens past minDigits only while higher digits remain: 0x1F600 with a minimum of 4 gives
  // "1f600". Six digits are enough for 0x10FFFF.
  while (digits < 6 && (value >> (4 * digits)) != 0) {
    ++digits;
  }
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(value >> shift) & 0x0F]);
  }
}

// The rule for the first 256 code points, shared by network text and Unicode text.
void appendLatin1Char(std::string &out, unsigned char c) {
  switch (c) {
  case '\t':
    out += "\\t";
    return;
  case '\n':
    out += "\\n";
    return;
  case '\r':
    out += "\\r";
    return;
  case '\\':
    // A backslash in the input is doubled, so it can't be mistaken for the start of an escape made
    // here.
    out += "\\\\";
    return;
  default:
    break;
  }
  if (!isShownAsIs(c)) {
    out += "\\x";
    appendHex(out, c, 2);
    return;
  }
  appendUtf8(out, c);
}

void appendCodePoint(std::string &out, char32_t cp) {
  if (cp < 0x100) {
    appendLatin1Char(out, static_cast<unsigned char>(cp));
    return;
  }
  if (!isShownAsIs(cp)) {
    out += "\\u{";
    appendHex(out, cp, 4);
    out.push_back('}');
    return;
  }
  appendUtf8(out, cp);
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

} // namespace

bool isShownAsIs(char32_t codePoint) noexcept {
  // Nearly every character written is ASCII, and every line is escaped character by character:
  // the first range of the list is answered without searching it.
  if (codePoint < 0x7F) {
    return codePoint >= 0x20;
  }
  const auto *const end = std::end(kShownAsIs);
  // Finds the first range that starts after the code point, so only the range just before it can
  // contain it. This needs the list sorted and without overlaps.
  const auto *const after =
      std::upper_bound(std::begin(kShownAsIs), end, codePoint,
                       [](char32_t cp, const CodePointRange &range) { return cp < range.first; });
  return after != std::begin(kShownAsIs) && codePoint <= (after - 1)->last;
}

// `at` must be inside the text. The length returned is at least 1, even for malformed input, so a
// caller that advances by it always reaches the end.
Decoded decodeUtf8(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  char32_t cp = 0;
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) {
      // The narrowed second byte rules out overlong forms (after E0 and F0), surrogates (after ED)
      // and values above 0x10FFFF (after F4).
      secondMin = 0xA0;
    } else if (lead == 0xED) {
      secondMax = 0x9F;
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) {
      secondMin = 0x90;
    } else if (lead == 0xF4) {
      secondMax = 0x8F;
    }
  } else {
    return {kReplacementCharacter, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) {
      return {kReplacementCharacter, i};
    }
    const unsigned char next = byte(at + i);
    const unsigned char min = i == 1 ? secondMin : 0x80;
    const unsigned char max = i == 1 ? secondMax : 0xBF;
    if (next < min || next > max) {
      // The offending byte is not consumed: E2 41 gives one replacement of length 1, and 41 is
      // then decoded as "A".
      return {kReplacementCharacter, i};
    }
    cp = (cp << 6) | (next & 0x3Fu);
  }
  return {cp, length};
}

std::string escapeLatin1ForConsole(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size() + latin1.size() / 4);
  for (const char c : latin1) {
    appendLatin1Char(out, static_cast<unsigned char>(c));
  }
  return out;
}

std::string escapeUtf8ForConsole(std::string_view utf8) {
  std::string out;
  // Only a first guess at the size; heavily escaped text grows the string further.
  out.reserve(utf8.size() + utf8.size() / 4);
  std::size_t at = 0;
  while (at < utf8.size()) {
    const Decoded decoded = decodeUtf8(utf8, at);
    appendCodePoint(out, decoded.codePoint);
    at += decoded.length;
  }
  return out;
}

} // namespace vostrel
