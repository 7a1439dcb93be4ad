// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vostrel {

// Splits RFC 4180 text (quoted fields may hold commas, doubled quotes and line breaks; lines end
// in CRLF or LF) into records and hands each to `onRecord` with the line it starts on, counted
// from 1. A blank line is a record of one empty field. Lenient where files are sloppy: text after
// a closing quote is kept as part of the field. Returns the line on which a quote opened that
// never closes (the rest of the text is then its field), or 0.
template <class OnRecord> int forEachCsvRecord(std::string_view text, OnRecord onRecord) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  int line = 1;
  int recordLine = 1;
  int quoteLine = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    line += c == '\n' ? 1 : 0;
    if (quoted) {
      if (c != '"') {
        fields.back().push_back(c);
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    switch (c) {
    case '"':
      quoted = true;
      quoteLine = line;
      break;
    case ',':
      fields.emplace_back();
      break;
    case '\r':
      break;
    case '\n':
      onRecord(fields, recordLine);
      fields.assign(1, {});
      recordLine = line;
      break;
    default:
      fields.back().push_back(c);
    }
  }
  if (fields.size() > 1 || !fields.front().empty()) {
    onRecord(fields, recordLine);
  }
  return quoted ? quoteLine : 0;
}

} // namespace vostrel
