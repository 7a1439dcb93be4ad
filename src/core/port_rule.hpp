// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

namespace vostrel {

// Reads the port field's text as an integer literal: Unicode white space trimmed at both ends,
// an optional sign, then decimal digits (a signed 64-bit value; a leading 0 is still decimal) or
// "0x"/"0X" and up to 16 hex digits read as a 64-bit two's-complement value. Anything else gives
// the default port. No range is applied: the socket layer refuses what it cannot bind.
[[nodiscard]] std::int64_t portFromInput(std::u16string_view text) noexcept;

} // namespace vostrel
