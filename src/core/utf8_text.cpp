// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/utf8_text.hpp"

#include "core/console_text.hpp"

#include <utility>

namespace vostrel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// decodeUtf8 reads an invalid sequence and an encoded U+FFFD alike; only the latter is three
// bytes led by 0xEF (an invalid sequence led by 0xEF stops at its second byte at the latest).
bool isInvalid(std::string_view text, std::size_t at, const Decoded &decoded) noexcept {
  return decoded.codePoint == 0xFFFD &&
         !(decoded.length == 3 && static_cast<unsigned char>(text[at]) == 0xEF);
}

} // namespace

Utf8Text::Utf8Text(std::string utf8) : bytes_(std::move(utf8)) {
  // Nearly all text is valid: it is checked in place and copied only when it must change.
  std::size_t at = 0;
  while (at < bytes_.size()) {
    if (static_cast<unsigned char>(bytes_[at]) < 0x80) {
      ++at;
      continue;
    }
    const Decoded decoded = decodeUtf8(bytes_, at);
    if (isInvalid(bytes_, at, decoded)) {
      break;
    }
    at += decoded.length;
  }
  if (at == bytes_.size()) {
    return;
  }
  std::string valid(bytes_, 0, at);
  while (at < bytes_.size()) {
    const Decoded decoded = decodeUtf8(bytes_, at);
    if (isInvalid(bytes_, at, decoded)) {
      valid += kReplacement;
    } else {
      valid.append(bytes_, at, decoded.length);
    }
    at += decoded.length;
  }
  bytes_ = std::move(valid);
}

} // namespace vostrel
