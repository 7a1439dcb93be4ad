// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vostrel::fuzz {

// The properties each fuzz target checks. Each returns a description of the first property
// that the input breaks, or nothing; the libFuzzer entry points abort on a description and the
// corpus replay test fails with it.

// The input is a sequence of announcements from one sender, separated by kDatagramSeparator;
// an empty announcement between two separators clears the list. Each is parsed and merged into
// a small bounded list, and both are compared with a plain model of the same rules.
[[nodiscard]] std::optional<std::string> checkParseMerge(std::span<const std::uint8_t> data);
inline constexpr std::string_view kDatagramSeparator{"\xFF\x00\xFF", 3};

// The input is UTF-16 little-endian text (a trailing odd byte is ignored) typed as a port.
[[nodiscard]] std::optional<std::string> checkPortRule(std::span<const std::uint8_t> data);

// The input is escaped both as network text and as UTF-8 text.
[[nodiscard]] std::optional<std::string> checkConsoleEscape(std::span<const std::uint8_t> data);

// The input is a list of devices: a first byte whose bits say, two a row, whether the interface
// and the sender are known, then the values split at kDatagramSeparator, six a row (the four
// record values, the interface, the sender). They are written as CSV, as JSON Lines and as Copy
// Row text. None may hold a raw control character (C0, DEL, C1) but its own separators and line
// ends; each must read back, strictly, to the same values: JSON Lines as they are, CSV and Copy
// Row cells through the console escapes, after one leading quote mark on exactly the values that
// begin like a formula.
[[nodiscard]] std::optional<std::string> checkWriters(std::span<const std::uint8_t> data);

} // namespace vostrel::fuzz
