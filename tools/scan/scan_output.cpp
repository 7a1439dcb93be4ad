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

// `value` holds `text`, or nothing when it is empty (not known); its room is kept for the next.
void setKnown(std::optional<std::string> &value, std::string_view text) {
  if (text.empty()) {
    value.reset();
  } else if (value) {
    value->assign(text);
  } else {
    value.emplace(text);
  }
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

// The rows through the device list writer, a piece at a time: one buffer, reused, and each
// row's strings filled in place, so a large list costs no allocation per row.
bool writeWithWriter(const std::vector<std::size_t> &order, const ScanRowSource &source,
                     ExportFormat format, const OutputSink &sink) {
  const DeviceListWriter writer(format,
                                {kInterfaceColumn, kSenderColumn, kLastSeenColumn, kWarningColumn});
  std::string out;
  out.reserve(kOutputPieceBytes + kOutputPieceBytes / 4);
  writer.appendHeader(out);
  ScanRow row;
  std::array<std::optional<std::string>, 4> extras;
  for (const std::size_t index : order) {
    source(index, row);
    setKnown(extras[0], row.interfaceName.bytes());
    setKnown(extras[1], row.from);
    setKnown(extras[2], row.seen);
    setKnown(extras[3], row.warning.bytes());
    writer.appendRow(out, *row.record, extras);
    if (out.size() >= kOutputPieceBytes) {
      if (!sink(out)) {
        return false;
      }
      out.clear();
    }
  }
  return out.empty() || sink(out);
}

} // namespace

std::vector<std::size_t>
printOrder(std::size_t count, const std::function<const DeviceRecord &(std::size_t)> &recordAt,
           SortOrder order, std::size_t limit) {
  // The first `limit` to arrive, then in the order asked for.
  std::vector<std::size_t> indices(std::min(count, limit));
  for (std::size_t i = 0; i < indices.size(); ++i) {
    indices[i] = i;
  }
  const auto sortBy = [&](auto key) {
    std::stable_sort(indices.begin(), indices.end(), [&](std::size_t a, std::size_t b) {
      return key(recordAt(a)) < key(recordAt(b));
    });
  };
  switch (order) {
  case SortOrder::Arrival:
    break;
  case SortOrder::Ip:
    // Addresses in numeric order first; any other text after them, in text order.
    sortBy([](const DeviceRecord &record) {
      const std::optional<std::uint32_t> key = ipKey(record.ipAddress);
      return std::make_tuple(!key, key.value_or(0), std::string_view(record.ipAddress));
    });
    break;
  case SortOrder::Mac:
    sortBy([](const DeviceRecord &record) { return foldedCase(record.macAddress); });
    break;
  case SortOrder::Host:
    sortBy([](const DeviceRecord &record) { return foldedCase(record.hostName); });
    break;
  }
  return indices;
}

std::vector<ScanRow> collectRows(const std::vector<std::size_t> &order,
                                 const ScanRowSource &source) {
  std::vector<ScanRow> rows(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    source(order[i], rows[i]);
  }
  return rows;
}

bool writeResults(const std::vector<std::size_t> &order, const ScanRowSource &source,
                  OutputFormat format, const OutputSink &sink) {
  switch (format) {
  case OutputFormat::Table:
    break;
  case OutputFormat::JsonLines:
    return writeWithWriter(order, source, ExportFormat::JsonLines, sink);
  case OutputFormat::Csv:
    return writeWithWriter(order, source, ExportFormat::Csv, sink);
  }
  // A table is aligned over all its rows, so it is made whole; it is meant for a person's eyes.
  const std::string table = formatTable(collectRows(order, source));
  return table.empty() || sink(table);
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
    out += escapeUtf8ForConsole(row.warning.bytes());
    out += '\n';
  }
  return out;
}

} // namespace vostrel::scan
