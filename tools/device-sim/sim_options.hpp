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
  std::optional<std::string> payloadFile;
  std::uint32_t delayMs = 0;
  std::uint32_t jitterMs = 0;
  std::uint64_t seed = 1;
  std::vector<std::string> sources;
  std::optional<std::string> requestLog;
  bool burst = false;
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
