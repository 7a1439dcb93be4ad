// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/device_list_writer.hpp"

#include "core/console_text.hpp"

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vostrel {
namespace {

constexpr std::array<std::string_view, 4> kJsonKeys{"ip", "host", "mac", "info"};
constexpr char kHexDigits[] = "0123456789abcdef";

// A value as a spreadsheet cell: the guard is decided on the value as the device sent it, and
// the quote mark is written before the escaped text. Escaping keeps a first '=', '+', '-' or '@'
// and turns a first TAB or CR into "\t" or "\r", so deciding on the escaped text would guard
// the same formulas but silently drop the TAB and CR leaders; deciding first keeps every cell
// that was guarded before guarded now.
void appendGuardedCell(std::string &out, std::string_view cell,
                       ColumnText text = ColumnText::Network) {
  if (isFormulaGuarded(cell)) {
    out.push_back('\'');
  }
  out += text == ColumnText::Utf8 ? escapeUtf8ForConsole(cell) : escapeLatin1ForConsole(cell);
}

void appendCsvCell(std::string &out, std::string_view cell, ColumnText text = ColumnText::Network) {
  std::string guarded;
  appendGuardedCell(guarded, cell, text);
  out.push_back('"');
  for (const char c : guarded) {
    if (c == '"') {
      out.push_back('"');
    }
    out.push_back(c);
  }
  out.push_back('"');
}

// Text that JSON and a terminal both take as it is: printable ASCII but the quote and the
// backslash. Runs of it are copied whole.
bool isPlainJson(unsigned char u) {
  return u >= 0x20 && u < 0x7F && u != '"' && u != '\\';
}

void appendJsonEscaped(std::string &out, unsigned char u) {
  switch (u) {
  case '"':
    out += "\\\"";
    return;
  case '\\':
    out += "\\\\";
    return;
  case '\b':
    out += "\\b";
    return;
  case '\f':
    out += "\\f";
    return;
  case '\n':
    out += "\\n";
    return;
  case '\r':
    out += "\\r";
    return;
  case '\t':
    out += "\\t";
    return;
  default:
    break;
  }
  // JSON needs only C0 escaped; DEL and C1 are escaped too, so that no line of the file holds a
  // raw control character for a terminal or a viewer to act on.
  if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
    out += "\\u00";
    out.push_back(kHexDigits[u >> 4]);
    out.push_back(kHexDigits[u & 0x0F]);
    return;
  }
  appendLatin1AsUtf8(out, u);
}

} // namespace

void appendLatin1AsUtf8(std::string &out, unsigned char c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

void appendJsonString(std::string &out, std::string_view text) {
  out.push_back('"');
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (isPlainJson(u)) {
      continue;
    }
    out.append(text, plainFrom, i - plainFrom);
    appendJsonEscaped(out, u);
    plainFrom = i + 1;
  }
  out.append(text, plainFrom, text.size() - plainFrom);
  out.push_back('"');
}

void appendUtf8JsonString(std::string &out, std::string_view utf8) {
  out.push_back('"');
  std::size_t plainFrom = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto u = static_cast<unsigned char>(utf8[at]);
    if (isPlainJson(u)) {
      ++at;
      continue;
    }
    out.append(utf8, plainFrom, at - plainFrom);
    const Decoded decoded = decodeUtf8(utf8, at);
    if (decoded.codePoint < 0x100) {
      // The first 256 code points as network text writes them: the same text, the same bytes.
      appendJsonEscaped(out, static_cast<unsigned char>(decoded.codePoint));
    } else if (decoded.codePoint == 0xFFFD) {
      // An invalid sequence as well as U+FFFD itself.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(utf8, at, decoded.length);
    }
    at += decoded.length;
    plainFrom = at;
  }
  out.append(utf8, plainFrom, utf8.size() - plainFrom);
  out.push_back('"');
}

namespace {

void appendJsonMember(std::string &out, std::string_view key, std::string_view value,
                      ColumnText text = ColumnText::Network) {
  appendJsonString(out, key);
  out.push_back(':');
  if (text == ColumnText::Utf8) {
    appendUtf8JsonString(out, value);
  } else {
    appendJsonString(out, value);
  }
}

} // namespace

bool isFormulaGuarded(std::string_view cell) noexcept {
  if (cell.empty()) {
    return false;
  }
  switch (cell.front()) {
  case '=':
  case '+':
  case '-':
  case '@':
  case '\t':
  case '\r':
    return true;
  default:
    return false;
  }
}

DeviceListWriter::DeviceListWriter(ExportFormat format, std::vector<ExtraColumn> extraColumns)
    : format_(format), extraColumns_(std::move(extraColumns)) {}

void DeviceListWriter::appendHeader(std::string &out) const {
  if (format_ != ExportFormat::Csv) {
    return;
  }
  for (std::size_t i = 0; i < DeviceRecord::kKeys.size(); ++i) {
    if (i != 0) {
      out.push_back(',');
    }
    appendCsvCell(out, DeviceRecord::kKeys[i]);
  }
  for (const ExtraColumn &column : extraColumns_) {
    out.push_back(',');
    appendCsvCell(out, column.csvTitle);
  }
  out += "\r\n";
}

void DeviceListWriter::appendRow(std::string &out, const DeviceRecord &record,
                                 ExtraValues extraValues) const {
  if (extraValues.size() > extraColumns_.size()) {
    throw std::invalid_argument("more extra values than extra columns");
  }
  if (format_ == ExportFormat::Csv) {
    for (std::size_t i = 0; i < DeviceRecord::kKeys.size(); ++i) {
      if (i != 0) {
        out.push_back(',');
      }
      appendCsvCell(out, record.column(i));
    }
    for (std::size_t i = 0; i < extraColumns_.size(); ++i) {
      out.push_back(',');
      appendCsvCell(out, i < extraValues.size() ? extraValues[i].value_or("") : "",
                    extraColumns_[i].text);
    }
    out += "\r\n";
    return;
  }

  out.push_back('{');
  for (std::size_t i = 0; i < kJsonKeys.size(); ++i) {
    if (i != 0) {
      out.push_back(',');
    }
    appendJsonMember(out, kJsonKeys[i], record.column(i));
  }
  for (std::size_t i = 0; i < extraValues.size(); ++i) {
    if (extraValues[i]) {
      out.push_back(',');
      appendJsonMember(out, extraColumns_[i].jsonKey, *extraValues[i], extraColumns_[i].text);
    }
  }
  out += "}\n";
}

std::string DeviceListWriter::write(std::span<const DeviceRecord> records) const {
  std::string out;
  appendHeader(out);
  for (const DeviceRecord &record : records) {
    appendRow(out, record);
  }
  return out;
}

std::string tabSeparatedRow(const DeviceRecord &record) {
  std::string out;
  for (std::size_t i = 0; i < DeviceRecord::kKeys.size(); ++i) {
    if (i != 0) {
      out.push_back('\t');
    }
    appendGuardedCell(out, record.column(i));
  }
  return out;
}

} // namespace vostrel
