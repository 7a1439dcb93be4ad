// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "table_text.hpp"

#include "core/console_text.hpp"

#include <algorithm>

namespace vostrel::scan {

namespace {

// Characters a terminal shows for escaped console text: every byte but UTF-8 continuations.
std::size_t displayWidth(std::string_view utf8) {
  // A UTF-8 continuation byte has the bits 10xxxxxx, so the 0xC0 mask leaves 0x80 for it and it is
  // not counted: "é", sent as C3 A9, counts as one.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

} // namespace

TableCells tableTitles() {
  return {std::string(DeviceRecord::kKeys[0]), std::string(DeviceRecord::kKeys[1]),
          std::string(DeviceRecord::kKeys[2]), std::string(DeviceRecord::kKeys[3]), "Interface"};
}

TableCells tableCells(const DeviceRecord &record, const Utf8Text &interfaceName) {
  TableCells cells;
  // Only the four record values are read here, since the fifth cell is not part of the record and
  // is filled after the loop.
  for (std::size_t column = 0; column < 4; ++column) {
    cells[column] = escapeLatin1ForConsole(record.column(column));
  }
  cells[4] = escapeUtf8ForConsole(interfaceName.bytes());
  return cells;
}

void widenColumns(ColumnWidths &widths, const TableCells &cells) {
  for (std::size_t column = 0; column < kTableColumns; ++column) {
    // The cell's width is capped before the comparison, so one very long cell cannot stretch the
    // column for the other rows.
    widths[column] =
        std::max(widths[column], std::min(displayWidth(cells[column]), kMaxAlignedWidth));
  }
}

void appendTableCells(std::string &out, const TableCells &cells, const ColumnWidths &widths) {
  const std::size_t start = out.size();
  for (std::size_t column = 0; column < kTableColumns; ++column) {
    out += cells[column];
    const std::size_t width = displayWidth(cells[column]);
    if (column + 1 < kTableColumns) {
      // The comparison guards an unsigned subtraction that would wrap for a cell wider than its
      // column; such a cell gets just the two blanks. Width 5 in a column of 8 gets 3 + 2.
      out.append((width < widths[column] ? widths[column] - width : 0) + 2, ' ');
    }
  }
  // The search runs over all of `out`, so when the new cells are blank it can land before `start`.
  // The erase then stops at `start` and leaves the caller's earlier text whole.
  const std::size_t end = out.find_last_not_of(' ');
  out.erase(end == std::string::npos || end < start ? start : end + 1);
}

} // namespace vostrel::scan
