// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "scan_options.hpp"

#include "core/device_record.hpp"
#include "core/scan_row.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel::scan {

// Takes the output a piece at a time; false when it could not be written.
using OutputSink = std::function<bool(std::string_view bytes)>;

// Which rows are printed, in which order: the first `limit` of `count` records (in order of
// arrival), in that order or sorted (ties keep their order of arrival).
[[nodiscard]] std::vector<std::size_t>
printOrder(std::size_t count, const std::function<const DeviceRecord &(std::size_t)> &recordAt,
           SortOrder order, std::size_t limit);

// Everything standard output carries, for the rows `order` names as `source` fills them. Table:
// a header and one line per row, the columns aligned (a cell wider than kMaxAlignedWidth pushes
// only its own line out), every cell escaped as on the console and a "! " before the address of
// a row with a warning; nothing at all without rows. JSON Lines and CSV: the device list writers
// with "interface", "from", "seen" and "warning" added; CSV always starts with its header row.
// Given to `sink` in pieces of about kOutputPieceBytes: JSON Lines and CSV never hold every row
// or the whole text at once (a 100,000-row list is some 20 MB of text). Stops at the first piece
// the sink refuses and returns false.
bool writeResults(const std::vector<std::size_t> &order, const ScanRowSource &source,
                  OutputFormat format, const OutputSink &sink);
// The rows `order` names, each filled by `source`.
[[nodiscard]] std::vector<ScanRow> collectRows(const std::vector<std::size_t> &order,
                                               const ScanRowSource &source);
inline constexpr std::size_t kOutputPieceBytes = 256 * 1024;

// What follows the table on standard error: one line per row with a warning, "! ADDRESS (MAC):
// WARNING", escaped as on the console; empty when no row has one.
[[nodiscard]] std::string tableFootnotes(const std::vector<ScanRow> &rows);

// Columns are padded to the widest cell up to this many characters: one hostile cell of 65,000
// characters must not pad every other line to its width.
inline constexpr std::size_t kMaxAlignedWidth = 48;

} // namespace vostrel::scan
