// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vostrel::fuzz {

// The input's first byte holds the "Upload Webpages" tick in its lowest bit; the rest is one
// announcement from a device at kUrlSender. When the announcement lists a device, its address
// column is turned into the URL a click opens. That URL is http, its host is QUrl's normal form
// of the host the device reported, it has no user info, query or fragment, its path is empty or
// the upload page (always the upload page when ticked), and its text holds no white space or
// control character; or the builder refuses the text with "Invalid URI http://<address> (...)".
// Returns a description of the first property broken, or nothing.
[[nodiscard]] std::optional<std::string> checkDeviceUrl(std::span<const std::uint8_t> data);
inline constexpr const char *kUrlSender = "10.231.0.2";

} // namespace vostrel::fuzz
