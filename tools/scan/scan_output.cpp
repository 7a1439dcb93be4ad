#include "scan_output.hpp"

#include "table_text.hpp"
#include "target_addresses.hpp"

#include "core/device_list_writer.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace vostrel::scan {

namespace {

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
    lines.push_back(tableCells(*row.record, row.origin->interfaceName));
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
  const DeviceListWriter writer(format, {kInterfaceColumn, kSenderColumn});
  std::string out;
  writer.appendHeader(out);
  for (const ScanRow &row : rows) {
    const std::array<std::optional<std::string>, 2> extras{
        row.origin->interfaceName.empty() ? std::nullopt : std::optional(row.origin->interfaceName),
        row.origin->from.empty() ? std::nullopt : std::optional(row.origin->from)};
    writer.appendRow(out, *row.record, extras);
  }
  return out;
}

} // namespace

std::vector<ScanRow> resultRows(const DeviceList &devices, const std::vector<RowOrigin> &origins,
                                SortOrder order, std::size_t limit) {
  std::vector<ScanRow> rows;
  const std::size_t count = std::min({devices.size(), origins.size(), limit});
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    rows.push_back({&devices.at(i), &origins[i]});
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

} // namespace vostrel::scan
