// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "announcements.hpp"

#include <vector>

namespace vostrel::sim {

// Builds the text that a simulated device sends as its announcement. buildAnnouncement fills the
// device number into the user's patterns through this helper, derives the MAC from the base
// address, and joins the non-empty parts with single spaces. The scan resumes after each marker,
// so inserted digits are never searched again: "a-%d-%d" with 7 gives "a-7-7".
std::string substituteDeviceNumber(std::string_view pattern, std::uint32_t number) {
  const std::string numberText = std::to_string(number);
  std::string text;
  text.reserve(pattern.size() + numberText.size());
  std::size_t at = 0;
  while (at < pattern.size()) {
    const auto marker = pattern.find("%d", at);
    if (marker == std::string_view::npos) {
      text.append(pattern.substr(at));
      break;
    }
    text.append(pattern.substr(at, marker - at));
    text.append(numberText);
    at = marker + 2;
  }
  return text;
}

std::string buildAnnouncement(const SimOptions &options, std::uint32_t number) {
  std::vector<std::string> parts;
  parts.push_back(substituteDeviceNumber(options.hostPattern, number));
  // Numbers start at 1, so device 1 reports macBase itself and device 3 reports macBase + 2.
  parts.push_back(formatMacAddress(offsetMacAddress(options.macBase, number - 1U)));
  if (options.ip) {
    parts.push_back("ip:" + substituteDeviceNumber(*options.ip, number));
  }
  if (options.webPort) {
    parts.push_back("Port:" + *options.webPort);
  }
  parts.push_back(substituteDeviceNumber(options.info, number));

  std::string text;
  for (const auto &part : parts) {
    if (part.empty()) {
      continue;
    }
    if (!text.empty()) {
      text.push_back(' ');
    }
    text.append(part);
  }
  return text;
}

} // namespace vostrel::sim
