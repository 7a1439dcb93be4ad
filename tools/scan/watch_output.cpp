// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_output.hpp"

#include "core/console_text.hpp"

#include <array>
#include <optional>
#include <utility>

namespace vostrel::scan {

namespace {

// Why a `gone` board went; empty on every other event.
const ExtraColumn kReasonColumn{"Reason", "reason", ColumnText::Network};

constexpr std::size_t kEventNameWidth = 8;
// Fixed, so that a watch's lines stay in columns over days: wide enough for a dotted address,
// a MAC address and the host names and information of most boards. The interface comes last
// and needs no width.
constexpr ColumnWidths kColumnWidths{15, 20, 17, 20, 0};

// The time and the event, padded as every line pads them.
void appendTimeAndEvent(std::string &out, std::string_view time, std::string_view event) {
  out += time;
  out += "  ";
  out += event;
  out.append(kEventNameWidth - event.size() + 1, ' ');
}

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
      writer_(exportFormatOf(format),
              {kInterfaceColumn, kSenderColumn, kWarningColumn, kReasonColumn}) {}

std::string WatchEventWriter::header() const {
  std::string out;
  if (format_ == OutputFormat::Table) {
    // As wide as the clock's "HH:MM:SS".
    appendTimeAndEvent(out, "Time    ", "Event");
    appendTableCells(out, tableTitles(), kColumnWidths);
    out += '\n';
  } else if (format_ == OutputFormat::Csv) {
    // Both titles are plain words: nothing in them needs the writer's escaping.
    out = "\"Event\",\"Time\",";
    writer_.appendHeader(out);
  }
  return out;
}

std::string WatchEventWriter::line(const WatchEvent &event) const {
  const std::string_view name = watchEventName(event.kind);
  std::string out;
  if (format_ == OutputFormat::Table) {
    appendTimeAndEvent(out, clockText_(event.time), name);
    appendTableCells(out, tableCells(event.row.record, event.row.interfaceName), kColumnWidths);
    if (!event.row.warning.empty()) {
      out += "  ! ";
      out += escapeUtf8ForConsole(event.row.warning.bytes());
    }
    if (event.kind == WatchEventKind::Gone) {
      out.append("  (").append(goneReasonText(event.goneReason)).append(")");
    }
    out += '\n';
    return out;
  }

  // The event's name and its time are plain ASCII that no format needs to escape; the rest of
  // the line is the writer's, so that watch lines and scan lines escape alike.
  const std::string time = utcTimeText(event.time);
  std::optional<std::string> reason;
  if (event.kind == WatchEventKind::Gone) {
    reason.emplace(goneReasonText(event.goneReason));
  }
  const std::array<std::optional<std::string>, 4> extras{
      knownOrNothing(event.row.interfaceName.bytes()), knownOrNothing(event.row.from),
      knownOrNothing(event.row.warning.bytes()), std::move(reason)};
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

QString watchStartLine(const QStringList &interfaces, std::size_t targets, int intervalMs) {
  QStringList asked = interfaces;
  if (targets > 0) {
    asked.append(targets == 1 ? QStringLiteral("1 target address")
                              : QStringLiteral("%1 target addresses").arg(targets));
  }
  QString every;
  if (intervalMs % 1000 == 0) {
    every = QStringLiteral("%1 s").arg(intervalMs / 1000);
  } else if (intervalMs > 1000) {
    every = QStringLiteral("%1 s").arg(intervalMs / 1000.0);
  } else {
    every = QStringLiteral("%1 ms").arg(intervalMs);
  }
  return QStringLiteral("Watching %1: a round every %2. Ctrl+C to stop.")
      .arg(asked.isEmpty() ? QStringLiteral("the local network") : asked.join(QStringLiteral(", ")),
           every);
}

} // namespace vostrel::scan
