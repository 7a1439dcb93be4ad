// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "fuzz_checks.hpp"

#include "strict_readers.hpp"

#include "core/announcement.hpp"
#include "core/console_text.hpp"
#include "core/device_list.hpp"
#include "core/device_list_writer.hpp"
#include "core/port_rule.hpp"
#include "core/protocol.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <string_view>
#include <vector>

namespace vostrel::fuzz {
namespace {

// Checks the announcement parser, the device list, the port rule, the console escapes and the list
// writers on arbitrary bytes. The entry points at the end turn the input into datagrams, text or
// rows and run the code under test. They compare what comes out with a plain second version of the
// rules, or undo it and compare with the input. The first broken property comes back as text, and
// an empty optional means that none was found. State is carried from one datagram to the next in
// checkParseMerge alone, where a list and its model receive the same records and must be cleared
// together.
constexpr std::string_view kSender = "192.168.1.20";

// Keeps raw input bytes out of the failure messages. It uses the same escaper that
// checkConsoleEscape tests.
std::string printable(std::string_view text) {
  return escapeLatin1ForConsole(text);
}

// The announcement rules written the plain way, tokens first, as an independent reference.
std::optional<DeviceRecord> referenceParse(std::string text, std::string_view sender) {
  // Done before the split, so a NUL separates tokens just as a space does.
  std::replace(text.begin(), text.end(), '\0', ' ');
  const auto isSeparator = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0;
  };
  // Starts with one empty token and opens another only when text follows a run of separators. A
  // run therefore counts once, and a leading one leaves the first token empty: " a b" gives "",
  // "a" and "b".
  std::vector<std::string> tokens(1);
  bool inRun = false;
  for (const char c : text) {
    if (isSeparator(c)) {
      inRun = true;
      continue;
    }
    if (inRun) {
      tokens.emplace_back();
      inRun = false;
    }
    tokens.back().push_back(c);
  }
  // A trailing run adds an empty token, which counts towards the three that are needed: "a b "
  // gives "a", "b" and "" and is accepted, while "a b" is not.
  if (inRun) {
    tokens.emplace_back();
  }
  if (tokens.size() < 3) {
    return std::nullopt;
  }
  std::optional<std::string> ip;
  std::optional<std::string> port;
  std::vector<std::string> others;
  // The first two tokens are searched for the prefixes as well, though they also serve as host
  // name and MAC address. When a prefix occurs in several tokens, the last one wins.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string &token = tokens[i];
    const bool isIp = token.rfind("ip:", 0) == 0;
    const bool isPort = token.rfind("Port:", 0) == 0;
    if (isIp) {
      // The text after the last marker inside the token counts, so "ip:1ip:2" gives "2".
      ip = token.substr(token.rfind("ip:") + 3);
    }
    if (isPort) {
      port = token.substr(token.rfind("Port:") + 5);
    }
    if (i >= 2 && !isIp && !isPort) {
      others.push_back(token);
    }
  }
  std::string other;
  for (std::size_t i = 0; i < others.size(); ++i) {
    other += (i == 0 ? "" : " ") + others[i];
  }
  // The sender is added only when the announcement names another address. Without an "ip:" token
  // the sender itself becomes the address below, and there is nothing to add.
  if (ip && *ip != sender) {
    other += " [Br: " + std::string(sender) + "]";
  }
  // Only this column loses its bytes above 0x7F; host name, MAC address and IP address keep
  // theirs. The split came first, so a 0xA0 has already done its work as a separator.
  std::erase_if(other, [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  DeviceRecord record;
  record.ipAddress = (ip ? *ip : std::string(sender)) + (port ? ":" + *port : "");
  record.hostName = tokens[0];
  record.macAddress = tokens[1];
  record.otherInfo = other;
  return record;
}

// Each value is followed by a space, which is why checkParseMerge joins its next words without
// one.
std::string describe(const DeviceRecord &record) {
  std::string text;
  for (std::size_t i = 0; i < DeviceRecord::kKeys.size(); ++i) {
    text += std::string(DeviceRecord::kKeys[i]) + "=\"" + printable(record.column(i)) + "\" ";
  }
  return text;
}

// The list's rules over a vector and a linear search.
struct ListModel {
  DeviceList::Limits limits;
  std::vector<DeviceRecord> rows;
  // The sum of textBytes() over the rows; merge keeps it in step.
  std::size_t bytes = 0;
  // Set by the first drop and kept until the model is built anew, so that only that drop is
  // reported as the first.
  bool dropped = false;

  // The MAC address identifies a row. A replacement is measured without the row it replaces: with
  // a limit of 256, 250 bytes held, an old row of 40 and a new one of 45, the sum is 210 + 45 =
  // 255 and fits. The row limit applies to new MAC addresses only. A dropped record changes no
  // row, so an older row with the same MAC address stays as it was.
  DeviceList::MergeResult merge(const DeviceRecord &record) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const DeviceRecord &row) {
      return row.macAddress == record.macAddress;
    });
    const std::size_t others = found != rows.end() ? bytes - found->textBytes() : bytes;
    const bool textFull = others + record.textBytes() > limits.maxTextBytes;
    if (textFull || (found == rows.end() && rows.size() >= limits.maxRows)) {
      const bool first = !dropped;
      dropped = true;
      return {DeviceList::Change::Dropped, 0, first};
    }
    if (found != rows.end()) {
      bytes = others + record.textBytes();
      *found = record;
      return {DeviceList::Change::Replaced, static_cast<std::size_t>(found - rows.begin()), false};
    }
    rows.push_back(record);
    bytes += record.textBytes();
    return {DeviceList::Change::Appended, rows.size() - 1, false};
  }
};

// Works from the rows alone, without the model, so it can also find a mistake that the list and
// the model share. The byte count is confirmed first, because the limit test at the end relies on
// textBytes().
std::optional<std::string> checkListInvariants(const DeviceList &list) {
  std::set<std::string> macs;
  std::size_t bytes = 0;
  for (const DeviceRecord &record : list.records()) {
    if (!macs.insert(record.macAddress).second) {
      return "two rows hold MAC " + printable(record.macAddress);
    }
    if (std::any_of(record.otherInfo.begin(), record.otherInfo.end(),
                    [](char c) { return static_cast<unsigned char>(c) > 0x7F; })) {
      return "Other Info above 0x7F: " + printable(record.otherInfo);
    }
    bytes += record.textBytes();
  }
  if (bytes != list.textBytes()) {
    return "textBytes " + std::to_string(list.textBytes()) + " but rows hold " +
           std::to_string(bytes);
  }
  if (list.size() > list.limits().maxRows) {
    return "more rows than the limit";
  }
  if (list.textBytes() > list.limits().maxTextBytes) {
    return "more text than the limit";
  }
  return std::nullopt;
}

// Widens char by char, which is right for ASCII only: where char is signed, a byte above 0x7F
// would turn into a different code unit.
std::u16string toU16(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

// Applies to the two ends of the text. A space left in the middle, as in "12 34", stops from_chars
// early, and referencePort then returns the default port.
bool isTrimmedSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

// The port rule through std::from_chars, as an independent reference.
std::int64_t referencePort(std::u16string_view text) {
  while (!text.empty() && isTrimmedSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isTrimmedSpace(text.back())) {
    text.remove_suffix(1);
  }
  // Must come before the narrowing to char, which would turn U+0131 into 0x31, the digit "1".
  if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0x7F; })) {
    return kDefaultDiscoveryPort;
  }
  std::string ascii(text.size(), '\0');
  std::transform(text.begin(), text.end(), ascii.begin(),
                 [](char16_t c) { return static_cast<char>(c); });
  std::string_view rest = ascii;
  const bool negative = rest.starts_with('-');
  // One sign is taken off here, because from_chars accepts neither a plus sign nor a "0x" prefix.
  // A second sign is refused further down; otherwise "+-5" would be read as -5.
  if (negative || rest.starts_with('+')) {
    rest.remove_prefix(1);
  }
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    rest.remove_prefix(2);
    if (rest.empty() || rest.starts_with('+') || rest.starts_with('-')) {
      return kDefaultDiscoveryPort;
    }
    // Leading zeros do not count towards the 16 digits that fill 64 bits. When there are only
    // zeros, as in "0x000", nothing is converted and the value stays 0.
    const auto significant = rest.find_first_not_of('0');
    std::uint64_t bits = 0;
    if (significant != std::string_view::npos) {
      rest.remove_prefix(significant);
      if (rest.size() > 16) {
        return kDefaultDiscoveryPort;
      }
      const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), bits, 16);
      if (error != std::errc{} || end != rest.data() + rest.size()) {
        return kDefaultDiscoveryPort;
      }
    }
    // The bits are taken as two's complement: "0xFFFFFFFFFFFFFFFF" gives -1 and "-0x10" gives -16.
    // The subtraction is unsigned, so it wraps instead of overflowing.
    return static_cast<std::int64_t>(negative ? 0 - bits : bits);
  }
  if (rest.empty() || rest.starts_with('+') || rest.starts_with('-')) {
    return kDefaultDiscoveryPort;
  }
  // The minus sign goes back on before the conversion, so that -9223372036854775808 is accepted;
  // its digits alone do not fit an int64_t. A value outside that type gives the default port.
  const std::string decimal = (negative ? "-" : "") + std::string(rest);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  if (error != std::errc{} || end != decimal.data() + decimal.size()) {
    return kDefaultDiscoveryPort;
  }
  return value;
}

// Characters that a terminal or a viewer draws as nothing, as a line break or as another
// character, listed the plain way; every one must reach a console line escaped.
bool hiddenByReference(char32_t cp) {
  constexpr std::array<std::pair<char32_t, char32_t>, 14> kHidden{{
      {0x00, 0x1F},       // C0 controls
      {0x7F, 0xA0},       // DEL, C1 controls, no-break space
      {0xAD, 0xAD},       // soft hyphen
      {0x061C, 0x061C},   // Arabic letter mark
      {0x200B, 0x200F},   // zero-width characters and marks
      {0x2028, 0x202F},   // separators, bidi embeddings and overrides, narrow no-break space
      {0x2060, 0x2064},   // word joiner, invisible operators
      {0x2066, 0x206F},   // bidi isolates, deprecated format characters
      {0xE000, 0xF8FF},   // private use
      {0xFE00, 0xFE0F},   // variation selectors
      {0xFEFF, 0xFEFF},   // byte order mark
      {0xFFF9, 0xFFFB},   // interlinear annotation
      {0xE0000, 0xE01EF}, // tags and the supplementary variation selectors
      {0xF0000, 0x10FFFF} // supplementary private use
  }};
  // Both ends of a range belong to it.
  return std::any_of(kHidden.begin(), kHidden.end(),
                     [cp](const auto &range) { return cp >= range.first && cp <= range.second; });
}

// Each code point must pass two tests, the table above and isShownAsIs. A hidden character that
// isShownAsIs lets through is thus still found by the table. The argument `which` only names the
// kind of text in the message.
std::optional<std::string> checkConsoleLine(std::string_view input, std::string_view escaped,
                                            std::string_view which) {
  const Utf8Scan scan = scanUtf8(escaped);
  if (!scan.valid) {
    return std::string(which) + ": output is not UTF-8 for " + printable(input);
  }
  for (const char32_t cp : scan.codePoints) {
    if (hiddenByReference(cp) || !isShownAsIs(cp)) {
      return std::string(which) + ": code point " + std::to_string(cp) +
             " is not escaped in the output of " + printable(input);
    }
  }
  return std::nullopt;
}

// Undoes the Unicode text escaping, code point by code point; an escape that stands for a
// character the console shows as it is (other than the four with short escapes) is refused, so
// that nothing is escaped that need not be.
std::optional<std::u32string> unescapeUtf8(std::string_view escaped) {
  const Utf8Scan scan = scanUtf8(escaped);
  std::u32string out;
  const std::u32string &in = scan.codePoints;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != U'\\') {
      out.push_back(in[i]);
      continue;
    }
    // A lone backslash at the end stands for nothing and is refused.
    if (++i >= in.size()) {
      return std::nullopt;
    }
    // The two strings run in parallel: "n" is at index 1 here, and index 1 below is the line feed.
    const std::u32string_view shortForms = U"tnr\\";
    if (const std::size_t at = shortForms.find(in[i]); at != std::u32string_view::npos) {
      out.push_back(std::u32string_view(U"\t\n\r\\")[at]);
      continue;
    }
    std::size_t first = 0;
    std::size_t last = 0;
    if (in[i] == U'x' && i + 2 < in.size()) {
      first = i + 1;
      last = i + 3;
    } else if (in[i] == U'u' && i + 1 < in.size() && in[i + 1] == U'{') {
      first = i + 2;
      last = in.find(U'}', first);
      if (last == std::u32string::npos || last - first < 4 || last - first > 6) {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
    std::string hex;
    for (std::size_t h = first; h < last; ++h) {
      // Lower-case digits only. The test also keeps signs, spaces and prefixes away from stoul,
      // and with six digits at most the value cannot overflow.
      if (!((in[h] >= U'0' && in[h] <= U'9') || (in[h] >= U'a' && in[h] <= U'f'))) {
        return std::nullopt;
      }
      hex.push_back(static_cast<char>(in[h]));
    }
    const auto value = static_cast<char32_t>(std::stoul(hex, nullptr, 16));
    if ((in[i] == U'x') != (value < 0x100) || isShownAsIs(value)) {
      return std::nullopt;
    }
    out.push_back(value);
    // Leaves i on the last character of the escape, the second digit or the closing brace, because
    // the loop steps on by one.
    i = in[i] == U'x' ? last - 1 : last;
  }
  return out;
}

// The code points of `text` as strict UTF-8 reads it, one U+FFFD per invalid subpart.
std::u32string decodedCodePoints(std::string_view text) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decodeUtf8(text, at);
    out.push_back(decoded.codePoint);
    // The loop ends only if decodeUtf8 reports a length of at least 1, for invalid bytes too.
    at += decoded.length;
  }
  return out;
}

// Network text as the code points it stands for: each byte its own.
std::u32string latin1CodePoints(std::string_view latin1) {
  std::u32string out;
  for (const char c : latin1) {
    // Where char is signed, byte 0xE9 would become 0xFFFFFFE9 without this cast.
    out.push_back(static_cast<unsigned char>(c));
  }
  return out;
}

// Undoes the network-text escaping; nothing may be lost by it.
std::optional<std::string> unescapeLatin1(std::string_view escaped) {
  std::string out;
  const Utf8Scan scan = scanUtf8(escaped);
  for (std::size_t i = 0; i < scan.codePoints.size(); ++i) {
    const char32_t cp = scan.codePoints[i];
    // A code point above 0xFF cannot stand for a single byte, so network text must not yield one.
    if (cp > 0xFF) {
      return std::nullopt;
    }
    if (cp != U'\\') {
      // U+00E9, two bytes in the escaped UTF-8 text, turns back into the one byte 0xE9.
      out.push_back(static_cast<char>(cp));
      continue;
    }
    if (++i >= scan.codePoints.size()) {
      return std::nullopt;
    }
    switch (scan.codePoints[i]) {
    case U't':
      out.push_back('\t');
      break;
    case U'n':
      out.push_back('\n');
      break;
    case U'r':
      out.push_back('\r');
      break;
    case U'\\':
      out.push_back('\\');
      break;
    case U'x': {
      if (i + 2 >= scan.codePoints.size()) {
        return std::nullopt;
      }
      const std::string hex{static_cast<char>(scan.codePoints[i + 1]),
                            static_cast<char>(scan.codePoints[i + 2])};
      unsigned value = 0;
      // Both characters must be used up as digits. Unlike unescapeUtf8, this takes either letter
      // case. Two digits give at most 255, which fits a byte.
      const auto [end, error] = std::from_chars(hex.data(), hex.data() + 2, value, 16);
      if (error != std::errc{} || end != hex.data() + 2) {
        return std::nullopt;
      }
      out.push_back(static_cast<char>(value));
      i += 2;
      break;
    }
    default:
      return std::nullopt;
    }
  }
  return out;
}

// A device to write: the four record values and the two extra values, unknown ones absent.
struct WrittenRow {
  DeviceRecord record;
  std::array<std::optional<std::string>, 2> extras;
};

// The first input byte says, two bits a row, which extra values are known; the rest are the
// values, six a row (record values, then interface and sender), split at kDatagramSeparator.
std::vector<WrittenRow> writtenRows(std::string_view input) {
  const auto known = input.empty() ? 0u : static_cast<unsigned char>(input.front());
  input.remove_prefix(input.empty() ? 0 : 1);
  std::vector<std::string> values;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find(kDatagramSeparator, start);
    // After the last separator, end - start is a huge count that substr cuts to the remaining
    // text. At least one value therefore comes out, so even empty input makes one row.
    values.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) {
      break;
    }
    start = end + kDatagramSeparator.size();
  }
  // Rounds up to whole rows with empty strings: 7 values become 12, which makes two rows.
  values.resize((values.size() + 5) / 6 * 6);
  std::vector<WrittenRow> rows;
  for (std::size_t i = 0; i < values.size(); i += 6) {
    WrittenRow row{{values[i], values[i + 1], values[i + 2], values[i + 3]}, {}};
    for (std::size_t k = 0; k < 2; ++k) {
      // rows.size() is the index of the row being built, so the push_back must stay after this
      // loop. Row 0 uses bits 0 and 1, row 3 bits 6 and 7, and row 4 starts again at bit 0. When
      // the bit is clear, the text of the value is ignored.
      if (((known >> ((2 * rows.size() + k) % 8)) & 1u) != 0) {
        row.extras[k] = values[i + 4 + k];
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The order must match the CSV titles and the JSON keys, which are compared by index. An unknown
// extra value becomes "" here, the same as a known empty one; checkJsonLines looks at the extras
// themselves to tell them apart.
std::vector<std::string> writtenValues(const WrittenRow &row) {
  return {row.record.ipAddress, row.record.hostName,        row.record.macAddress,
          row.record.otherInfo, row.extras[0].value_or(""), row.extras[1].value_or("")};
}

// Spreadsheets take these first characters as the start of a formula.
bool startsAFormula(std::string_view cell) {
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

// The first character in UTF-8 `text` that a console line must escape and that is not one of
// `allowed`, or nothing: text that a terminal could act on, a paste could split, or a reader
// could not see.
std::optional<char32_t> rawControlIn(std::string_view text, std::u32string_view allowed) {
  for (const char32_t cp : scanUtf8(text).codePoints) {
    if ((hiddenByReference(cp) || !isShownAsIs(cp)) && allowed.find(cp) == std::u32string::npos) {
      return cp;
    }
  }
  return std::nullopt;
}

// What a CSV cell or a Copy Row cell reads back as: the leading quote mark on exactly the values
// that begin like a formula, then the console escapes, which undo to the value's exact bytes
// (network text) or to its code points with U+FFFD for each invalid sequence (UTF-8).
std::optional<std::string> checkGuardedCell(std::string_view written, const std::string &value,
                                            std::string_view which,
                                            ColumnText text = ColumnText::Network) {
  // Decided on the value, not on the written cell: a value that starts with a tab is written with
  // an escape, and its first character no longer shows the tab.
  if (startsAFormula(value)) {
    if (!written.starts_with('\'')) {
      return std::string(which) + ": formula not guarded: " + printable(written);
    }
    written.remove_prefix(1);
  }
  // An escape that cannot be undone gives an empty optional, which equals no value and so counts
  // as a failed read.
  const bool readsBack = text == ColumnText::Utf8
                             ? unescapeUtf8(written) == decodedCodePoints(value)
                             : unescapeLatin1(written) == value;
  if (!scanUtf8(written).valid || !readsBack) {
    return std::string(which) + ": " + printable(written) + " does not read back as " +
           printable(value);
  }
  return std::nullopt;
}

// The extra columns the writers are checked with: one of each kind of text.
const std::array<ExtraColumn, 2> kCheckedColumns{kInterfaceColumn, kSenderColumn};

// Tests the raw text first, then the strict reading of it, then the cells. The number of records
// must be confirmed before the cells are looked up by row index.
std::optional<std::string> checkCsv(const std::vector<WrittenRow> &rows) {
  const DeviceListWriter writer(ExportFormat::Csv,
                                {kCheckedColumns.begin(), kCheckedColumns.end()});
  std::string out;
  writer.appendHeader(out);
  for (const WrittenRow &row : rows) {
    writer.appendRow(out, row.record, row.extras);
  }
  if (!out.ends_with("\r\n")) {
    return "CSV: the last line has no CRLF";
  }
  std::string withoutLineEnds = out;
  // Whole CRLF pairs are taken out so that a stray CR or LF is left for rawControlIn to find. The
  // search goes on from the place of the cut, so a pair that closes up around it stays and is
  // reported: of "\r\r\n\n", "\r\n" remains.
  for (std::size_t at = 0; (at = withoutLineEnds.find("\r\n", at)) != std::string::npos;) {
    withoutLineEnds.erase(at, 2);
  }
  if (const auto control = rawControlIn(withoutLineEnds, U"")) {
    return "CSV: raw control character " + std::to_string(*control) + " in " + printable(out);
  }
  const auto read = readCsv(out);
  if (!read) {
    return "CSV: not RFC 4180: " + printable(out);
  }
  // One record more than the rows, for the header; four record columns and two extra ones make
  // six.
  if (read->size() != rows.size() + 1 || read->front().size() != 6) {
    return "CSV: " + std::to_string(read->size()) + " records for " + std::to_string(rows.size()) +
           " rows: " + printable(out);
  }
  const std::vector<std::string> titles{"IP Address",
                                        "Host Name",
                                        "MAC Address",
                                        "Other Info",
                                        kCheckedColumns[0].csvTitle,
                                        kCheckedColumns[1].csvTitle};
  if (read->front() != titles) {
    return "CSV: header is " + printable(out.substr(0, out.find('\n')));
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> values = writtenValues(rows[r]);
    for (std::size_t c = 0; c < values.size(); ++c) {
      // The extra columns start at cell 4, hence the index c - 4.
      const ColumnText text = c < 4 ? ColumnText::Network : kCheckedColumns[c - 4].text;
      if (auto broken = checkGuardedCell((*read)[r + 1][c], values[c], "CSV", text)) {
        return broken;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> checkJsonLines(const std::vector<WrittenRow> &rows) {
  const DeviceListWriter writer(ExportFormat::JsonLines,
                                {kCheckedColumns.begin(), kCheckedColumns.end()});
  std::string out;
  writer.appendHeader(out);
  for (const WrittenRow &row : rows) {
    // Cuts out the text of this row, so whatever appendHeader wrote is not read as a row.
    const std::size_t start = out.size();
    writer.appendRow(out, row.record, row.extras);
    const std::string_view line = std::string_view(out).substr(start);
    // The first line feed must also be the last character.
    if (!line.ends_with('\n') || line.find('\n') != line.size() - 1) {
      return "JSON Lines: a row is not one line: " + printable(line);
    }
    // The line feed at the end is itself below 0x20 and has to be left out of this test.
    const Utf8Scan scan = scanUtf8(line.substr(0, line.size() - 1));
    if (std::any_of(scan.codePoints.begin(), scan.codePoints.end(),
                    [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); })) {
      return "JSON Lines: raw control character in " + printable(line);
    }
    const auto members = readJsonObjectOfStrings(line);
    if (!members) {
      return "JSON Lines: not an RFC 8259 object of strings: " + printable(line);
    }
    // Network text reads back as its bytes, one a code point; UTF-8 as its code points, with
    // U+FFFD for each invalid sequence.
    const std::vector<std::string> values = writtenValues(row);
    const std::array<std::string_view, 6> keys{
        "ip", "host", "mac", "info", kCheckedColumns[0].jsonKey, kCheckedColumns[1].jsonKey};
    std::vector<std::pair<std::u32string, std::u32string>> expected;
    for (std::size_t c = 0; c < keys.size(); ++c) {
      // An unknown extra value must be missing from the object, not present as an empty string.
      if (c >= 4 && !row.extras[c - 4]) {
        continue;
      }
      const bool utf8 = c >= 4 && kCheckedColumns[c - 4].text == ColumnText::Utf8;
      expected.emplace_back(decodedCodePoints(keys[c]),
                            utf8 ? decodedCodePoints(values[c]) : latin1CodePoints(values[c]));
    }
    const JsonMembers &got = *members;
    // Compared as sequences, so the order of the members counts too.
    if (got != expected) {
      return "JSON Lines: members differ from the values in " + printable(line);
    }
  }
  return std::nullopt;
}

std::optional<std::string> checkTabSeparatedRow(const DeviceRecord &record) {
  const std::string text = tabSeparatedRow(record);
  // Tabs may stand here as separators. One that came raw from a value would make an extra cell and
  // fail the count below.
  if (const auto control = rawControlIn(text, U"\t")) {
    return "Copy Row: raw control character " + std::to_string(*control) + " in " + printable(text);
  }
  // The views point into `text`, which must stay unchanged while they are in use.
  std::vector<std::string_view> cells;
  for (std::size_t start = 0;;) {
    const std::size_t tab = text.find('\t', start);
    cells.push_back(std::string_view(text).substr(start, tab - start));
    if (tab == std::string::npos) {
      break;
    }
    start = tab + 1;
  }
  if (cells.size() != DeviceRecord::kKeys.size()) {
    return "Copy Row: " + std::to_string(cells.size()) + " cells in " + printable(text);
  }
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (auto broken = checkGuardedCell(cells[c], record.column(c), "Copy Row")) {
      return broken;
    }
  }
  return std::nullopt;
}
} // namespace

std::optional<std::string> checkParseMerge(std::span<const std::uint8_t> data) {
  const std::string_view input(reinterpret_cast<const char *>(data.data()), data.size());
  // Small limits let a short input reach both of them: a fifth MAC address, or more than 256 bytes
  // of text.
  const DeviceList::Limits limits{4, 256};
  DeviceList list(limits);
  ListModel model{limits, {}, 0, false};

  std::size_t start = 0;
  for (bool last = false; !last;) {
    std::size_t end = input.find(kDatagramSeparator, start);
    // The piece after the last separator is parsed even when it is empty, so empty input still
    // tests the parser once. An empty piece before a separator clears the list instead.
    last = end == std::string_view::npos;
    if (last) {
      end = input.size();
    }
    const std::string_view datagram = input.substr(start, end - start);
    start = end + kDatagramSeparator.size();
    if (datagram.empty() && !last) {
      list.clear();
      // The new model also forgets earlier drops, so the list must report its next drop as the
      // first again.
      model = ListModel{limits, {}, 0, false};
      continue;
    }

    const std::optional<DeviceRecord> parsed = parseAnnouncement(datagram, kSender);
    const std::optional<DeviceRecord> expected = referenceParse(std::string(datagram), kSender);
    // Once this has passed, a parsed record implies an expected one, and both can be dereferenced
    // below.
    if (parsed.has_value() != expected.has_value()) {
      return "parsed " + std::string(parsed ? "a record" : "nothing") + " but expected " +
             (expected ? "a record" : "nothing") + " for " + printable(datagram);
    }
    if (!parsed) {
      continue;
    }
    if (*parsed != *expected) {
      return "parsed " + describe(*parsed) + "but expected " + describe(*expected) + "for " +
             printable(datagram);
    }
    // The two records are equal by now, so a difference from here on comes from the merging, not
    // from the parsing.
    const DeviceList::MergeResult got = list.merge(*parsed);
    const DeviceList::MergeResult want = model.merge(*parsed);
    // A dropped record has no row; the model's 0 is only a filler there and is not compared.
    if (got.change != want.change || got.firstDropSinceClear != want.firstDropSinceClear ||
        (want.change != DeviceList::Change::Dropped && got.row != want.row)) {
      return "merge result differs from the model for " + printable(datagram);
    }
    // Compared after each merge, so the message names the datagram at which the two first part.
    if (list.records() != model.rows || list.textBytes() != model.bytes) {
      return "list differs from the model after " + printable(datagram);
    }
    if (auto broken = checkListInvariants(list)) {
      return broken;
    }
  }
  return std::nullopt;
}

std::optional<std::string> checkPortRule(std::span<const std::uint8_t> data) {
  std::u16string text;
  // Written as i + 1 < size because size - 1 would wrap on empty input. The bytes 0x35 0x00 give
  // the digit "5".
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  const std::int64_t port = portFromInput(text);
  const std::int64_t expected = referencePort(text);
  if (port != expected) {
    return "port " + std::to_string(port) + " but expected " + std::to_string(expected);
  }
  // Holds for negative results and for the default port as well: -1 is written as "-1" and must
  // give -1 again.
  if (portFromInput(toU16(std::to_string(port))) != port) {
    return "the decimal text of " + std::to_string(port) + " does not read back";
  }
  // The added characters include two outside ASCII, U+3000 and U+FEFF. Text that was refused must
  // be refused again and give the same default port.
  if (portFromInput(u"\u3000 " + text + u"\t\uFEFF") != port) {
    return "white space around the text changed the port " + std::to_string(port);
  }
  return std::nullopt;
}

std::optional<std::string> checkConsoleEscape(std::span<const std::uint8_t> data) {
  const std::string_view input(reinterpret_cast<const char *>(data.data()), data.size());

  const std::string latin1 = escapeLatin1ForConsole(input);
  if (auto broken = checkConsoleLine(input, latin1, "network text")) {
    return broken;
  }
  // Network text must come back byte for byte, as each byte has its own code point.
  if (unescapeLatin1(latin1) != std::string(input)) {
    return "network text: escaping lost information for " + printable(input);
  }

  const std::string utf8 = escapeUtf8ForConsole(input);
  if (auto broken = checkConsoleLine(input, utf8, "UTF-8 text")) {
    return broken;
  }
  // Compared by code points, because an invalid sequence is escaped as U+FFFD and its bytes cannot
  // be had back.
  if (unescapeUtf8(utf8) != decodedCodePoints(input)) {
    return "UTF-8 text: escaping lost or added information for " + printable(input);
  }
  // Bytes from 0x80 up fail this test whether char is signed or not. The backslash is left out
  // because it is escaped itself.
  const bool plainAscii = std::all_of(input.begin(), input.end(),
                                      [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; });
  if (plainAscii && utf8 != input) {
    return "UTF-8 text: plain ASCII changed: " + printable(input);
  }
  return std::nullopt;
}

std::optional<std::string> checkWriters(std::span<const std::uint8_t> data) {
  const std::string_view input(reinterpret_cast<const char *>(data.data()), data.size());
  // Built once, so that all the formats are checked on the same values. Copy Row takes the record
  // alone, without the extra values.
  const std::vector<WrittenRow> rows = writtenRows(input);
  if (auto broken = checkCsv(rows)) {
    return broken;
  }
  if (auto broken = checkJsonLines(rows)) {
    return broken;
  }
  for (const WrittenRow &row : rows) {
    if (auto broken = checkTabSeparatedRow(row.record)) {
      return broken;
    }
  }
  return std::nullopt;
}

} // namespace vostrel::fuzz
