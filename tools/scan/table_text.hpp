// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "scan_output.hpp"

#include "core/device_record.hpp"
#include "core/utf8_text.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vostrel::scan {

// The columns of the scanner's table: the four record values, then the interface.
inline constexpr std::size_t kTableColumns = 5;
using TableCells = std::array<std::string, kTableColumns>;
using ColumnWidths = std::array<std::size_t, kTableColumns>;

// The header line's cells.
[[nodiscard]] TableCells tableTitles();
// A row's cells as the console shows them: `record`'s values (network text, one char per byte)
// and `interfaceName`, each escaped so that it cannot drive the terminal.
[[nodiscard]] TableCells tableCells(const DeviceRecord &record, const Utf8Text &interfaceName);

// Widens each column to hold its cell, up to kMaxAlignedWidth.
void widenColumns(ColumnWidths &widths, const TableCells &cells);
// Appends the cells, each but the last padded to its column and two spaces after it, without
// trailing blanks (an empty last cell leaves none) and without a line end.
void appendTableCells(std::string &out, const TableCells &cells, const ColumnWidths &widths);

} // namespace vostrel::scan
