// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Strict readers of what the product writes, for the fuzz checks and their seed replay: each
// accepts only what its standard allows, so a writer's slip shows as a failed read, not as a
// quietly different value.
namespace vostrel::fuzz {

struct Utf8Scan {
  bool valid = true;
  std::u32string codePoints;
};

// Decodes UTF-8; overlong forms, surrogates and code points past U+10FFFF make it invalid.
[[nodiscard]] Utf8Scan scanUtf8(std::string_view text);

// RFC 4180: records ended by CRLF (the last one may lack it), fields separated by commas, a
// field either quoted (quotes doubled inside; commas, CR and LF allowed) or free of quotes, CR
// and LF; every record with the same number of fields. Fields come back as their raw bytes.
// Nothing for text that breaks any of this.
[[nodiscard]] std::optional<std::vector<std::vector<std::string>>> readCsv(std::string_view text);

// RFC 8259: one object whose members all have string values, white space allowed between
// tokens; strings valid UTF-8 with only the standard escapes and no lone surrogate; no key twice.
// Members come back in order, as code points.
using JsonMembers = std::vector<std::pair<std::u32string, std::u32string>>;
[[nodiscard]] std::optional<JsonMembers> readJsonObjectOfStrings(std::string_view text);

} // namespace vostrel::fuzz
