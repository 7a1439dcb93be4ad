// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "mac_address.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel::sim {

struct SimOptions {
  std::uint16_t port = 30303;
  std::uint32_t count = 1;
  std::string hostPattern = "sim-%d";
  MacAddress macBase{0x02'00'00'00'00'01};
  std::string info = "Simulated device";
  std::optional<std::string> ip;
  std::optional<std::string> webPort;
  // TCP port of the boards' built-in web pages; none are served when unset.
  std::optional<std::uint16_t> httpPort;
  std::optional<std::string> payloadFile;
  std::uint32_t delayMs = 0;
  std::uint32_t jitterMs = 0;
  std::uint64_t seed = 1;
  std::vector<std::string> sources;
  std::optional<std::string> requestLog;
  bool burst = false;
  // Share of answers that are never sent, decided at random per answer (seeded by `seed`).
  std::uint32_t lossPercent = 0;
  // A board's life, counted from the simulator's start: it hears requests from `startAfterMs` on,
  // until `stopAfterMs`, and gives its changed answer from `changeAfterMs` on. Device k's times
  // are all `staggerMs` * (k-1) later, so boards can boot or leave one after another.
  std::uint32_t startAfterMs = 0;
  std::optional<std::uint32_t> stopAfterMs;
  std::optional<std::uint32_t> changeAfterMs;
  std::uint32_t staggerMs = 0;
  // What the changed answer says instead; what is not given stays as before.
  std::optional<std::string> newHostPattern;
  std::optional<std::string> newIp;
  std::optional<std::string> newInfo;
};

enum class ParseStatus { Run, Help, Error };

struct ParsedCommandLine {
  ParseStatus status = ParseStatus::Error;
  SimOptions options;
  std::string error;
};

// `args` excludes the program name. Accepts "--name value" and "--name=value".
[[nodiscard]] ParsedCommandLine parseCommandLine(std::span<const std::string_view> args);
[[nodiscard]] std::string usageText(std::string_view programName);

} // namespace vostrel::sim
