// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "sim_options.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace vostrel::sim {

// Replaces every "%d" in `pattern` with `number`; nothing else is special, so user text can never
// act as a printf format.
[[nodiscard]] std::string substituteDeviceNumber(std::string_view pattern, std::uint32_t number);

// The generated announcement of device `number` (1-based):
// "<hostname> <MAC> [ip:<addr>] [Port:<port>] <info>", empty parts left out.
[[nodiscard]] std::string buildAnnouncement(const SimOptions &options, std::uint32_t number);

} // namespace vostrel::sim
