// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_output.hpp"

#include "core/console_text.hpp"

#include <array>
#include <optional>
#include <utility>

namespace vostrel::scan {

namespace {

// The sentences of a row's marks, after the interface and the sender.
const ExtraColumn kWarningColumn{"Warning", "warning"};

constexpr std::size_t kEventNameWidth = 8;

[[nodiscard]] ExportFormat exportFormatOf(OutputFormat format) {
  return format == OutputFormat::Csv ? ExportFormat::Csv : ExportFormat::JsonLines;
}

[[nodiscard]] std::optional<std::string> knownOrNothing(const std::string &text) {
  return text.empty() ? std::nullopt : std::optional(text);
}

} // namespace

WatchEventWriter::WatchEventWriter(OutputFormat format,
                                   std::function<std::string(WallTime)> clockText)
    : format_(format), clockText_(std::move(clockText)),
      writer_(exportFormatOf(format), {kInterfaceColumn, kSenderColumn, kWarningColumn}) {
  widenColumns(widths_, tableTitles());
}

std::string WatchEventWriter::header() const {
  std::string out;
  if (format_ == OutputFormat::Csv) {
    // Both titles are plain words: nothing in them needs the writer's escaping.
    out = "\"Event\",\"Time\",";
    writer_.appendHeader(out);
  }
  return out;
}

std::string WatchEventWriter::line(const WatchEvent &event) {
  const std::string_view name = watchEventName(event.kind);
  std::string out;
  if (format_ == OutputFormat::Table) {
    out = clockText_(event.time);
    out += "  ";
    out += name;
    out.append(kEventNameWidth - name.size() + 1, ' ');
    const TableCells cells = tableCells(event.row.record, event.row.interfaceName);
    widenColumns(widths_, cells);
    appendTableCells(out, cells, widths_);
    if (!event.row.warning.empty()) {
      out += "  ! ";
      out += escapeLatin1ForConsole(event.row.warning);
    }
    out += '\n';
    return out;
  }

  // The event's name and its time are plain ASCII that no format needs to escape; the rest of
  // the line is the writer's, so that watch lines and scan lines escape alike.
  const std::string time = utcTimeText(event.time);
  const std::array<std::optional<std::string>, 3> extras{knownOrNothing(event.row.interfaceName),
                                                         knownOrNothing(event.row.from),
                                                         knownOrNothing(event.row.warning)};
  std::string row;
  writer_.appendRow(row, event.row.record, extras);
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "literal" + std::string.
  if (format_ == OutputFormat::Csv) {
    out.append("\"").append(name).append("\",\"").append(time).append("\",");
    out += row;
  } else {
    out.append("{\"event\":\"").append(name).append("\",\"time\":\"").append(time).append("\",");
    if (event.expected) {
      out.append("\"expected\":true,");
    }
    // The writer's object without its opening brace.
    out.append(row, 1);
  }
  return out;
}

} // namespace vostrel::scan
