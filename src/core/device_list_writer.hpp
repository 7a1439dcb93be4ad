// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_record.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vostrel {

// The two formats a device list is saved or printed in.
enum class ExportFormat { Csv, JsonLines };

// What a column's values are: network text, one char per byte as the record's values are, or
// UTF-8 (what Utf8Text holds).
enum class ColumnText { Network, Utf8 };

// A column written after the four record values: its CSV header title, its JSON key and what
// its values are.
struct ExtraColumn {
  std::string csvTitle;
  std::string jsonKey;
  ColumnText text;
};

// The columns the window and the command-line scanner add, named once for both.
// The name of the interface the answer arrived on, as the system names it.
inline const ExtraColumn kInterfaceColumn{"Interface", "interface", ColumnText::Utf8};
// The sender's address of the answer (it may differ from the reported "IP Address").
inline const ExtraColumn kSenderColumn{"From", "from", ColumnText::Network};
// When the device last answered, in UTC (ISO 8601 with milliseconds).
inline const ExtraColumn kLastSeenColumn{"Last Seen", "seen", ColumnText::Network};
// What the row's marks mean (an address outside the interface's networks, a shared address or
// MAC), as the window words it: sentences that quote device text with the window's marks for a
// cut (U+2026) and for a character it will not draw (U+FFFD).
inline const ExtraColumn kWarningColumn{"Warning", "warning", ColumnText::Utf8};

// One value per extra column, in column order; an empty optional means "not known": its CSV
// cell stays empty and its JSON key is left out.
using ExtraValues = std::span<const std::optional<std::string>>;

// Writes devices as CSV (RFC 4180) or JSON Lines (RFC 8259), as UTF-8 without a byte-order mark.
// The record's values and the titles are network text: one char per byte, each byte the
// character code (ISO 8859-1), so any bytes at all can be written and read back. An extra value
// is what its column says: network text, or UTF-8, whose invalid sequences are written as U+FFFD
// (one per maximal subpart, as decodeUtf8 reads them), so that the file is always UTF-8.
//
// CSV: a header row ("IP Address", "Host Name", "MAC Address", "Other Info", then the extra
// titles), then one row per device; every cell quoted, quotes doubled, lines ended by CRLF. Each
// value is written in the console's escaped form (\t \n \r \\ \xHH, and \u{hhhh} in UTF-8
// text; see console_text.hpp), so the file holds no control character but its own line ends:
// printed to a terminal it cannot drive it, and the escapes read back to the exact text. Device
// text is untrusted and spreadsheets run formulas, so a cell whose value begins with '=', '+',
// '-', '@', TAB or CR gets one leading '\''.
//
// JSON Lines, the lossless format: one object per device and line (LF), keys "ip", "host",
// "mac", "info", then the extra keys whose values are known. Values are escaped by JSON's own
// rules only; quotes, backslashes and every control character (C0, DEL, C1) are escaped, so a
// line never holds a raw control character.
class DeviceListWriter {
public:
  explicit DeviceListWriter(ExportFormat format, std::vector<ExtraColumn> extraColumns = {});

  // Appends what comes before the first device: the CSV header row; nothing for JSON Lines.
  void appendHeader(std::string &out) const;
  // Appends one device as one line with its line end. `extraValues` holds at most one value per
  // extra column (missing trailing values are not known); more throws std::invalid_argument.
  void appendRow(std::string &out, const DeviceRecord &record, ExtraValues extraValues = {}) const;
  // The header and every record, none with extra values.
  [[nodiscard]] std::string write(std::span<const DeviceRecord> records) const;

private:
  ExportFormat format_;
  std::vector<ExtraColumn> extraColumns_;
};

// The four values of one record separated by TAB, as UTF-8 and without a line end (what "Copy
// Row" puts on the clipboard). Each value is escaped and guarded as a CSV cell is, so the text
// stays one row of four cells wherever it is pasted and a pasted cell never runs as a formula.
[[nodiscard]] std::string tabSeparatedRow(const DeviceRecord &record);

// One character of network text (ISO 8859-1) as UTF-8: every byte is a valid character.
void appendLatin1AsUtf8(std::string &out, unsigned char c);
// Network text as a quoted JSON string, escaped as the JSON Lines writer escapes its values.
void appendJsonString(std::string &out, std::string_view text);
// UTF-8 text as a quoted JSON string, escaped as appendJsonString escapes the same characters;
// each invalid sequence becomes U+FFFD.
void appendUtf8JsonString(std::string &out, std::string_view utf8);

// True for a cell that the CSV writer guards with a leading '\'' (see above).
[[nodiscard]] bool isFormulaGuarded(std::string_view cell) noexcept;

} // namespace vostrel
