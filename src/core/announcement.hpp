// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_record.hpp"

#include <optional>
#include <string_view>

namespace vostrel {

// Parses one device announcement (network text, one char per byte) sent from `sender` (dotted
// decimal). Returns nothing for an announcement of fewer than three tokens. Tokens are split at
// runs of NUL, 0x09-0x0D, 0x20 and 0xA0; a run at either end yields an empty first/last token.
[[nodiscard]] std::optional<DeviceRecord> parseAnnouncement(std::string_view text,
                                                            std::string_view sender);

} // namespace vostrel
