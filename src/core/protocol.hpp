// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vostrel {

// The request every device listens for; it is also what we recognise and ignore when our own
// broadcast arrives back on the bound port. No terminator: the datagram is exactly these bytes.
inline constexpr std::string_view kDiscoveryRequest = "Discovery: Who is out there?";

// Where devices listen unless the user types another port.
inline constexpr std::int64_t kDefaultDiscoveryPort = 30303;

// The limited broadcast address: reaches every host on the local link without knowing the netmask.
inline constexpr std::string_view kBroadcastAddress = "255.255.255.255";

// The largest UDP payload over IPv4 (65,535 - 8 UDP header - 20 IP header).
inline constexpr std::size_t kMaxDatagramSize = 65507;

} // namespace vostrel
