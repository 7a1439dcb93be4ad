// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vostrel::bench {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
[[nodiscard]] std::int64_t statusKiB(const std::string &field);

// The "Udp:" counters of /proc/net/snmp of this process's network namespace, by name
// (InDatagrams, RcvbufErrors, ...); empty when they cannot be read.
[[nodiscard]] std::map<std::string, std::int64_t> udpCounters();

} // namespace vostrel::bench
