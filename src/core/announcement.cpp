// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/announcement.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace vostrel {
namespace {

// NUL counts as a space; with it, exactly the bytes that white space and line terminators can
// be among the 256 characters of network text.
constexpr std::array<bool, 256> kSeparator = [] {
  std::array<bool, 256> table{};
  table[0x00] = true;
  for (std::size_t c = 0x09; c <= 0x0D; ++c) {
    table[c] = true;
  }
  table[0x20] = true;
  table[0xA0] = true;
  return table;
}();

[[nodiscard]] inline bool isSeparator(char c) noexcept {
  return kSeparator[static_cast<unsigned char>(c)];
}

constexpr std::string_view kIpPrefix = "ip:";
constexpr std::string_view kPortPrefix = "Port:";
constexpr std::string_view kSenderNoteOpen = " [Br: ";
constexpr std::string_view kSenderNoteClose = "]";

// The value follows the last occurrence of the prefix, so "ip:1ip:2" reports "2".
[[nodiscard]] std::string_view valueAfterLast(std::string_view token,
                                              std::string_view prefix) noexcept {
  return token.substr(token.rfind(prefix) + prefix.size());
}

// Appends `text` without its characters above 0x7F: Other Info is kept 7-bit.
void appendAscii(std::string &out, std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c);
    }
  }
}

} // namespace

std::optional<DeviceRecord> parseAnnouncement(std::string_view text, std::string_view sender) {
  const char *const begin = text.data();
  const char *const end = begin + text.size();

  std::size_t tokenCount = 0;
  std::string_view hostName;
  std::string_view macAddress;
  std::optional<std::string_view> reportedAddress;
  std::optional<std::string_view> reportedPort;
  // Other Info is gathered in a per-thread buffer that already has room for any datagram, and
  // the record then gets one allocation of its exact size: records stay small, and a list of
  // 100,000 of them does not pay for reallocations or slack.
  thread_local std::string otherInfo;
  otherInfo.clear();
  otherInfo.reserve(text.size() + kSenderNoteOpen.size() + sender.size() + kSenderNoteClose.size());
  bool otherInfoStarted = false;

  const auto takeToken = [&](std::string_view token) {
    const bool isIp = token.starts_with(kIpPrefix);
    const bool isPort = token.starts_with(kPortPrefix);
    if (isIp) {
      reportedAddress = valueAfterLast(token, kIpPrefix);
    }
    if (isPort) {
      reportedPort = valueAfterLast(token, kPortPrefix);
    }
    if (tokenCount == 0) {
      hostName = token;
    } else if (tokenCount == 1) {
      macAddress = token;
    } else if (!isIp && !isPort) {
      if (otherInfoStarted) {
        otherInfo.push_back(' ');
      }
      otherInfoStarted = true;
      appendAscii(otherInfo, token);
    }
    ++tokenCount;
  };

  // A separator run at either end yields an empty token there; a run inside yields none.
  const char *tokenStart = begin;
  for (;;) {
    const char *tokenEnd = tokenStart;
    while (tokenEnd != end && !isSeparator(*tokenEnd)) {
      ++tokenEnd;
    }
    takeToken(std::string_view(tokenStart, static_cast<std::size_t>(tokenEnd - tokenStart)));
    if (tokenEnd == end) {
      break;
    }
    tokenStart = tokenEnd;
    while (tokenStart != end && isSeparator(*tokenStart)) {
      ++tokenStart;
    }
    if (tokenStart == end) {
      takeToken(std::string_view());
      break;
    }
  }

  if (tokenCount < 3) {
    return std::nullopt;
  }

  if (reportedAddress && *reportedAddress != sender) {
    appendAscii(otherInfo, kSenderNoteOpen);
    appendAscii(otherInfo, sender);
    appendAscii(otherInfo, kSenderNoteClose);
  }

  DeviceRecord record;
  const std::string_view address = reportedAddress ? *reportedAddress : sender;
  record.ipAddress.reserve(address.size() + (reportedPort ? 1 + reportedPort->size() : 0));
  record.ipAddress.append(address);
  if (reportedPort) {
    record.ipAddress.push_back(':');
    record.ipAddress.append(*reportedPort);
  }
  record.hostName.assign(hostName);
  record.macAddress.assign(macAddress);
  record.otherInfo.assign(otherInfo);
  return record;
}

} // namespace vostrel
