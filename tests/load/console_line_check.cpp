// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "console_line_check.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vostrel::bench {

namespace {

constexpr std::string_view kReceived = "Received response: ";

constexpr std::array<std::string_view, 8> kLineStarts = {
    "Actual screen resolution: ",
    "Socket bound to port ",
    "Sent ",
    kReceived,
    "Device list full (",
    "Socket closed.",
    "An error occurred: ",
    "Unhandled error: ",
};

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0u) == 0x80u;
}

// The code point starting at `at`, or -1 for an invalid, overlong or surrogate sequence.
std::int32_t decode(std::string_view text, std::size_t &at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::int32_t code = 0;
  std::int32_t least = 0;
  if (lead < 0x80u) {
    ++at;
    return lead;
  }
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    return -1;
  }
  if (at + length > text.size()) {
    return -1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!isContinuation(byte)) {
      return -1;
    }
    code = (code << 6) | (byte & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return -1;
  }
  at += length;
  return code;
}

// "N console lines dropped", written when a reader fell behind.
bool isDroppedNote(std::string_view line) {
  constexpr std::string_view kNote = " console lines dropped";
  const std::size_t digits = line.find_first_not_of("0123456789");
  return digits != 0 && digits != std::string_view::npos && line.substr(digits) == kNote;
}

bool endsWithIpv4Sender(std::string_view line) {
  const std::size_t from = line.rfind(" from ");
  if (from == std::string_view::npos) {
    return false;
  }
  const std::string_view address = line.substr(from + 6);
  int dots = 0;
  int digits = 0;
  for (const char c : address) {
    if (c == '.') {
      if (digits == 0) {
        return false;
      }
      ++dots;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return dots == 3 && digits > 0;
}

} // namespace

std::string_view consoleLineProblem(std::string_view line) {
  for (std::size_t at = 0; at < line.size();) {
    const std::int32_t code = decode(line, at);
    if (code < 0) {
      return "not valid UTF-8";
    }
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
      return "raw control character";
    }
  }
  bool known = isDroppedNote(line);
  for (const std::string_view start : kLineStarts) {
    known = known || line.substr(0, start.size()) == start;
  }
  if (!known) {
    return "not a line this program writes (a broken line?)";
  }
  if (line.substr(0, kReceived.size()) == kReceived && !endsWithIpv4Sender(line)) {
    return "received line without its sender at the end (a broken line?)";
  }
  return {};
}

} // namespace vostrel::bench
