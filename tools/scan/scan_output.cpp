// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scan_output.hpp"

#include "table_text.hpp"
#include "target_addresses.hpp"

#include "core/console_text.hpp"
#include "core/device_list_writer.hpp"

#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace vostrel::scan {

namespace {

// Before the address of a row whose warning follows the table.
constexpr std::string_view kMarkPrefix = "! ";

std::optional<std::string> known(const std::string &text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

// The writers take network text, one char per byte. A warning quotes device text with the marks
// the window shows for characters it will not draw (U+FFFD) and for a cut (U+2026); they become
// "?" and "...", so the sentence reads the same in every format.
std::string warningAsNetworkText(const std::string &utf8) {
  std::string out;
  for (const QChar character :
       QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
    const char16_t code = character.unicode();
    if (code == 0x2026) {
      out += "...";
    } else {
      out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
  }
  return out;
}

// The address part of an "IP Address" value ("10.0.0.7" of "10.0.0.7:8080"), when it is one.
std::optional<std::uint32_t> ipKey(const std::string &value) {
  return parseIpv4(std::string_view(value).substr(0, value.find(':')));
}

std::string foldedCase(const std::string &text) {
  std::string folded = text;
  std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return folded;
}

std::string formatTable(const std::vector<ScanRow> &rows) {
  if (rows.empty()) {
    return {};
  }
  std::vector<TableCells> lines;
  lines.reserve(rows.size() + 1);
  lines.push_back(tableTitles());
  for (const ScanRow &row : rows) {
    TableCells cells = tableCells(*row.record, row.interfaceName);
    if (!row.warning.empty()) {
      cells[0].insert(0, kMarkPrefix);
    }
    lines.push_back(std::move(cells));
  }
  ColumnWidths widths{};
  for (const TableCells &line : lines) {
    widenColumns(widths, line);
  }
  std::string out;
  for (const TableCells &line : lines) {
    appendTableCells(out, line, widths);
    out += '\n';
  }
  return out;
}

std::string formatWithWriter(const std::vector<ScanRow> &rows, ExportFormat format) {
  const DeviceListWriter writer(format,
                                {kInterfaceColumn, kSenderColumn, kLastSeenColumn, kWarningColumn});
  // Room for every row at once: growing a buffer of many megabytes copies it again and again.
  std::size_t estimate = 256;
  for (const ScanRow &row : rows) {
    estimate += row.record->textBytes() + row.interfaceName.size() + row.from.size() +
                row.warning.size() + row.seen.size() + 96;
  }
  std::string out;
  out.reserve(estimate);
  writer.appendHeader(out);
  for (const ScanRow &row : rows) {
    const std::array<std::optional<std::string>, 4> extras{
        known(row.interfaceName), known(row.from), known(row.seen),
        known(warningAsNetworkText(row.warning))};
    writer.appendRow(out, *row.record, extras);
  }
  return out;
}

} // namespace

std::vector<ScanRow> orderedRows(std::vector<ScanRow> rows, SortOrder order, std::size_t limit) {
  // The first `limit` to arrive, then in the order asked for.
  if (rows.size() > limit) {
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(limit), rows.end());
  }
  switch (order) {
  case SortOrder::Arrival:
    break;
  case SortOrder::Ip:
    // Addresses in numeric order first; any other text after them, in text order.
    std::stable_sort(rows.begin(), rows.end(), [](const ScanRow &a, const ScanRow &b) {
      const auto keyA = ipKey(a.record->ipAddress);
      const auto keyB = ipKey(b.record->ipAddress);
      return std::forward_as_tuple(!keyA, keyA.value_or(0), a.record->ipAddress) <
             std::forward_as_tuple(!keyB, keyB.value_or(0), b.record->ipAddress);
    });
    break;
  case SortOrder::Mac:
    std::stable_sort(rows.begin(), rows.end(), [](const ScanRow &a, const ScanRow &b) {
      return foldedCase(a.record->macAddress) < foldedCase(b.record->macAddress);
    });
    break;
  case SortOrder::Host:
    std::stable_sort(rows.begin(), rows.end(), [](const ScanRow &a, const ScanRow &b) {
      return foldedCase(a.record->hostName) < foldedCase(b.record->hostName);
    });
    break;
  }
  return rows;
}

std::string formatResults(const std::vector<ScanRow> &rows, OutputFormat format) {
  switch (format) {
  case OutputFormat::Table:
    break;
  case OutputFormat::JsonLines:
    return formatWithWriter(rows, ExportFormat::JsonLines);
  case OutputFormat::Csv:
    return formatWithWriter(rows, ExportFormat::Csv);
  }
  return formatTable(rows);
}

std::string tableFootnotes(const std::vector<ScanRow> &rows) {
  std::string out;
  for (const ScanRow &row : rows) {
    if (row.warning.empty()) {
      continue;
    }
    out += kMarkPrefix;
    out += escapeLatin1ForConsole(row.record->ipAddress);
    out += " (";
    out += escapeLatin1ForConsole(row.record->macAddress);
    out += "): ";
    out += escapeUtf8ForConsole(row.warning);
    out += '\n';
  }
  return out;
}

} // namespace vostrel::scan
