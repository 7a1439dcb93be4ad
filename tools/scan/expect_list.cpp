// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "expect_list.hpp"

#include "core/csv_records.hpp"
#include "core/vendor_registry.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace vostrel::scan {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// A cell quoted in an error is cut to this many characters.
constexpr qsizetype kMaxQuoted = 40;
// A file is read this much at a time.
constexpr std::size_t kReadBytes = 64 * 1024;

// Six upper-case hex pairs joined by ':'.
[[nodiscard]] std::string macText(std::uint64_t value) {
  std::string mac;
  mac.reserve(17);
  for (int shift = 40; shift >= 0; shift -= 8) {
    if (shift != 40) {
      mac.push_back(':');
    }
    mac.push_back(kHexDigits[(value >> (shift + 4)) & 0xFu]);
    mac.push_back(kHexDigits[(value >> shift) & 0xFu]);
  }
  return mac;
}

[[nodiscard]] std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

[[nodiscard]] QString quotedCell(std::string_view cell) {
  QString shown = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
  if (shown.size() > kMaxQuoted) {
    shown = shown.left(kMaxQuoted) + QStringLiteral("\u2026");
  }
  return QStringLiteral("\"%1\"").arg(shown);
}

[[nodiscard]] std::string foldedTitle(std::string_view cell) {
  std::string folded(trimmed(cell));
  std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return folded;
}

// The columns of a header whose titles (by their folded text) are in `titles`; nothing when none.
template <typename Cells>
[[nodiscard]] std::optional<std::size_t>
columnTitled(const Cells &cells, const std::array<std::string_view, 2> &titles) {
  for (std::size_t column = 0; column < cells.size(); ++column) {
    const std::string folded = foldedTitle(cells[column]);
    if (std::find(titles.begin(), titles.end(), folded) != titles.end()) {
      return column;
    }
  }
  return std::nullopt;
}

constexpr std::array<std::string_view, 2> kMacTitles = {"mac address", "mac"};
constexpr std::array<std::string_view, 2> kHostTitles = {"host name", "host"};
constexpr std::array<std::string_view, 2> kIpTitles = {"ip address", "ip"};

// Where each character (code point) of UTF-8 text starts, and its end: the scanner's table
// aligns its columns by characters, not bytes.
[[nodiscard]] std::vector<std::size_t> characterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0u) != 0x80u) {
      starts.push_back(at);
    }
  }
  starts.push_back(text.size());
  return starts;
}

// A table's header: its titles and the character each starts at. The scanner separates columns
// by at least two spaces, and a title has no two spaces in it.
struct TableHeader {
  std::vector<std::string_view> titles;
  std::vector<std::size_t> starts;
};

[[nodiscard]] TableHeader tableHeader(std::string_view line) {
  TableHeader header;
  const std::vector<std::size_t> starts = characterStarts(line);
  std::size_t character = 0;
  while (character + 1 < starts.size()) {
    if (line[starts[character]] == ' ') {
      ++character;
      continue;
    }
    const std::size_t first = character;
    while (character + 1 < starts.size() &&
           !(line[starts[character]] == ' ' &&
             (character + 2 >= starts.size() || line[starts[character + 1]] == ' '))) {
      ++character;
    }
    header.starts.push_back(first);
    header.titles.push_back(line.substr(starts[first], starts[character] - starts[first]));
  }
  return header;
}

// The cells of a table row under `header`, up to column `last`. A cell runs to the next
// column's start, or, when wider than its column (the table stops widening columns for very
// long text), to the first two spaces after it.
[[nodiscard]] std::vector<std::string_view>
tableCells(std::string_view row, const TableHeader &header, std::size_t last) {
  const std::vector<std::size_t> starts = characterStarts(row);
  const std::size_t length = starts.size() - 1;
  const auto space = [&](std::size_t character) {
    return character < length && row[starts[character]] == ' ';
  };
  const auto text = [&](std::size_t from, std::size_t to) {
    return trimmed(row.substr(starts[from], starts[to] - starts[from]));
  };
  std::vector<std::string_view> cells;
  std::size_t at = 0;
  for (std::size_t column = 0; column <= last && column < header.starts.size(); ++column) {
    if (column + 1 == header.starts.size() || at >= length) {
      cells.push_back(at >= length ? std::string_view() : text(at, length));
      at = length;
      continue;
    }
    const std::size_t next = at + (header.starts[column + 1] - header.starts[column]);
    if (next - 2 >= length) {
      cells.push_back(text(at, length));
      at = length;
    } else if (space(next - 2) && space(next - 1)) {
      cells.push_back(text(at, next - 2));
      at = next;
    } else {
      std::size_t end = next - 2;
      while (end < length && !(space(end) && space(end + 1))) {
        ++end;
      }
      cells.push_back(text(at, end));
      at = std::min(end + 2, length);
    }
  }
  return cells;
}

// The warning lines that follow a table ("! 10.0.0.7 (02:5C:…): sentence") have the address and
// the MAC in one cell-less line; a marked row has its address padded, two spaces after it.
[[nodiscard]] bool isTableFootnote(std::string_view line) {
  if (!line.starts_with("! ")) {
    return false;
  }
  const auto sentence = line.find("): ");
  return sentence != std::string_view::npos &&
         line.substr(0, sentence).find("  ") == std::string_view::npos;
}

// Sentences kept for skipped rows; past them only how many more.
constexpr int kMaxSkippedSentences = 20;

} // namespace

struct ExpectList::Contents {
  QString fileName;
  std::vector<ExpectedBoard> boards;
  std::unordered_map<std::uint64_t, std::size_t> index;
  QStringList skipped;
};

// Takes a file line by line, as it is read, and builds its list; the form is told by the first
// line that holds anything.
class ExpectList::Reader {
public:
  explicit Reader(const QString &fileName) : contents_(std::make_shared<Contents>()) {
    contents_->fileName = fileName;
  }

  // Takes the next bytes of the file; false once the file is refused (see error()).
  bool take(std::string_view bytes) {
    if (failed_) {
      return false;
    }
    bytesRead_ += static_cast<qint64>(bytes.size());
    if (bytesRead_ > kMaxFileBytes) {
      return fail(QStringLiteral("--expect: %1 is larger than 16 MiB, the most that is read.")
                      .arg(contents_->fileName));
    }
    while (!bytes.empty()) {
      const auto end = bytes.find('\n');
      if (end == std::string_view::npos) {
        pending_.append(bytes);
        break;
      }
      if (pending_.empty()) {
        line(bytes.substr(0, end));
      } else {
        pending_.append(bytes.substr(0, end));
        line(pending_);
        pending_.clear();
      }
      if (failed_) {
        return false;
      }
      bytes.remove_prefix(end + 1);
    }
    return true;
  }

  // The list once the whole file was taken; nothing when it is refused.
  std::optional<ExpectList> finish() {
    if (!failed_ && !pending_.empty()) {
      line(pending_);
    }
    if (!failed_ && mode_ == Mode::Csv && quoteLine_ != 0) {
      fail(quoteLine_, QStringLiteral("a quoted cell opens here and never ends"));
    }
    if (failed_) {
      return std::nullopt;
    }
    if (skippedUnsaid_ > 0) {
      contents_->skipped.append(
          QStringLiteral("--expect: %1: %2 more rows whose MAC is not a MAC address were skipped.")
              .arg(contents_->fileName, QString::number(skippedUnsaid_)));
    }
    if (contents_->boards.empty()) {
      error_ = QStringLiteral("--expect: %1 holds no MAC address.").arg(contents_->fileName);
      return std::nullopt;
    }
    ExpectList list;
    list.contents_ = std::move(contents_);
    return list;
  }

  [[nodiscard]] const QString &error() const noexcept { return error_; }

private:
  enum class Mode { Detect, List, Csv, JsonLines, Table, AfterTable };

  bool fail(const QString &sentence) {
    error_ = sentence;
    failed_ = true;
    return false;
  }

  bool fail(int line, const QString &what) {
    return fail(QStringLiteral("--expect: %1 line %2: %3.")
                    .arg(contents_->fileName, QString::number(line), what));
  }

  void line(std::string_view text) {
    ++lineNumber_;
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    // A spreadsheet that saves CSV as "UTF-8" may start it with a byte-order mark.
    if (lineNumber_ == 1 && text.starts_with("\xEF\xBB\xBF")) {
      text.remove_prefix(3);
    }
    if (mode_ == Mode::Detect) {
      if (trimmed(text).empty()) {
        return;
      }
      detect(text);
      if (mode_ != Mode::List && mode_ != Mode::JsonLines) {
        return; // a header
      }
    }
    switch (mode_) {
    case Mode::Detect:
    case Mode::AfterTable:
      return;
    case Mode::List: {
      const std::string_view entry = trimmed(text.substr(0, text.find('#')));
      if (!entry.empty()) {
        const auto mac = VendorRegistry::parseMac(entry);
        if (!mac) {
          fail(lineNumber_, QStringLiteral("%1 is not a MAC address").arg(quotedCell(entry)));
          return;
        }
        add(*mac, lineNumber_, {}, {});
      }
      return;
    }
    case Mode::JsonLines:
      jsonLine(text);
      return;
    case Mode::Csv:
      csvLine(text);
      return;
    case Mode::Table:
      tableLine(text);
      return;
    }
  }

  void detect(std::string_view first) {
    if (trimmed(first).starts_with('{')) {
      mode_ = Mode::JsonLines;
      return;
    }
    std::vector<std::string> titles;
    forEachCsvRecord(first, [&](const std::vector<std::string> &cells, int) {
      if (titles.empty()) {
        titles = cells;
      }
    });
    if (const auto mac = columnTitled(titles, kMacTitles)) {
      mode_ = Mode::Csv;
      macColumn_ = *mac;
      hostColumn_ = columnTitled(titles, kHostTitles);
      ipColumn_ = columnTitled(titles, kIpTitles);
      return;
    }
    const TableHeader header = tableHeader(first);
    // A commented line of a list is never a table's header.
    if (header.titles.size() >= 2 && header.starts.front() == 0 && !first.starts_with('#')) {
      if (const auto mac = columnTitled(header.titles, kMacTitles)) {
        mode_ = Mode::Table;
        macColumn_ = *mac;
        hostColumn_ = columnTitled(header.titles, kHostTitles);
        ipColumn_ = columnTitled(header.titles, kIpTitles);
        // The titles are views of the line, which goes with the next one: kept, and read again.
        headerText_ = first;
        header_ = tableHeader(headerText_);
        return;
      }
    }
    mode_ = Mode::List;
  }

  // A row of an export or a table: its MAC, or the row is skipped and said.
  void row(std::string_view mac, std::string_view host, std::string_view ip, int line) {
    const auto value = VendorRegistry::parseMac(trimmed(mac));
    if (!value) {
      if (contents_->skipped.size() < kMaxSkippedSentences) {
        contents_->skipped.append(
            QStringLiteral("--expect: %1 line %2: %3 is not a MAC address; the row is skipped.")
                .arg(contents_->fileName, QString::number(line), quotedCell(trimmed(mac))));
      } else {
        ++skippedUnsaid_;
      }
      return;
    }
    add(*value, line, trimmed(host), trimmed(ip));
  }

  void jsonLine(std::string_view text) {
    if (trimmed(text).empty()) {
      return;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(text.data(), static_cast<qsizetype>(text.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
      fail(lineNumber_, QStringLiteral("not a JSON object"));
      return;
    }
    const QJsonObject object = document.object();
    const QJsonValue mac = object.value(QStringLiteral("mac"));
    if (!mac.isString()) {
      fail(lineNumber_, QStringLiteral("no \"mac\" text"));
      return;
    }
    row(mac.toString().toStdString(), object.value(QStringLiteral("host")).toString().toStdString(),
        object.value(QStringLiteral("ip")).toString().toStdString(), lineNumber_);
  }

  void csvLine(std::string_view text) {
    // A quoted cell may hold line breaks: a record is whole once its quotes are balanced, as
    // each quote opens or closes one (a doubled one inside does both).
    const bool open = (std::count(text.begin(), text.end(), '"') % 2 != 0) != (quoteLine_ != 0);
    if (record_.empty() && quoteLine_ == 0) {
      recordLine_ = lineNumber_;
    } else {
      record_.push_back('\n');
    }
    if (open && quoteLine_ == 0) {
      quoteLine_ = lineNumber_;
    } else if (!open) {
      quoteLine_ = 0;
    }
    record_.append(text);
    if (quoteLine_ != 0) {
      return;
    }
    std::vector<std::string> cells;
    forEachCsvRecord(record_, [&](const std::vector<std::string> &fields, int) {
      if (cells.empty()) {
        cells = fields;
      }
    });
    record_.clear();
    if (std::all_of(cells.begin(), cells.end(),
                    [](const std::string &cell) { return trimmed(cell).empty(); })) {
      return;
    }
    if (macColumn_ >= cells.size()) {
      fail(recordLine_, QStringLiteral("the row has no MAC address cell"));
      return;
    }
    const auto cell = [&](std::optional<std::size_t> column) {
      return column && *column < cells.size() ? std::string_view(cells[*column])
                                              : std::string_view();
    };
    row(cells[macColumn_], cell(hostColumn_), cell(ipColumn_), recordLine_);
  }

  void tableLine(std::string_view text) {
    if (trimmed(text).empty()) {
      return;
    }
    if (isTableFootnote(text)) {
      mode_ = Mode::AfterTable;
      return;
    }
    const std::size_t last = std::max({macColumn_, hostColumn_.value_or(0), ipColumn_.value_or(0)});
    const std::vector<std::string_view> cells = tableCells(text, header_, last);
    const auto cell = [&](std::optional<std::size_t> column) {
      return column && *column < cells.size() ? cells[*column] : std::string_view();
    };
    std::string_view ip = cell(ipColumn_);
    // A marked row: its warning follows the table.
    if (ip.starts_with("! ")) {
      ip.remove_prefix(2);
    }
    row(cell(macColumn_), cell(hostColumn_), ip, lineNumber_);
  }

  void add(std::uint64_t mac, int line, std::string_view host, std::string_view ip) {
    if (contents_->index.contains(mac)) {
      return;
    }
    if (contents_->boards.size() >= kMaxBoards) {
      fail(QStringLiteral("--expect: %1 names more than 100000 boards, the most a scan lists.")
               .arg(contents_->fileName));
      return;
    }
    contents_->index.emplace(mac, contents_->boards.size());
    contents_->boards.push_back({macText(mac), line, std::string(host), std::string(ip)});
  }

  std::shared_ptr<Contents> contents_;
  QString error_;
  bool failed_ = false;
  qint64 bytesRead_ = 0;
  std::string pending_;
  int lineNumber_ = 0;
  Mode mode_ = Mode::Detect;
  std::size_t macColumn_ = 0;
  std::optional<std::size_t> hostColumn_;
  std::optional<std::size_t> ipColumn_;
  std::string headerText_;
  TableHeader header_;
  std::string record_;
  int recordLine_ = 0;
  int quoteLine_ = 0;
  qint64 skippedUnsaid_ = 0;
};

std::optional<std::string> normalisedMac(std::string_view text) {
  const std::optional<std::uint64_t> value = VendorRegistry::parseMac(text);
  if (!value) {
    return std::nullopt;
  }
  return macText(*value);
}

std::optional<ExpectList> ExpectList::read(const QString &path, QString &error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("--expect: cannot read %1: %2.").arg(path, file.errorString());
    return std::nullopt;
  }
  Reader reader(path);
  std::vector<char> buffer(kReadBytes);
  while (true) {
    const qint64 got = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (got < 0) {
      error = QStringLiteral("--expect: cannot read %1: %2.").arg(path, file.errorString());
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    if (!reader.take(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
      error = reader.error();
      return std::nullopt;
    }
  }
  std::optional<ExpectList> list = reader.finish();
  if (!list) {
    error = reader.error();
  }
  return list;
}

std::optional<ExpectList> ExpectList::parse(QByteArrayView bytes, const QString &fileName,
                                            QString &error) {
  Reader reader(fileName);
  std::optional<ExpectList> list;
  if (reader.take(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())))) {
    list = reader.finish();
  }
  if (!list) {
    error = reader.error();
  }
  return list;
}

const QString &ExpectList::fileName() const noexcept {
  return contents_->fileName;
}

const std::vector<ExpectedBoard> &ExpectList::boards() const noexcept {
  return contents_->boards;
}

const QStringList &ExpectList::skipped() const noexcept {
  return contents_->skipped;
}

std::optional<std::size_t> ExpectList::indexOf(std::string_view mac) const {
  const std::optional<std::uint64_t> value = VendorRegistry::parseMac(mac);
  if (!value) {
    return std::nullopt;
  }
  const auto found = contents_->index.find(*value);
  if (found == contents_->index.end()) {
    return std::nullopt;
  }
  return found->second;
}

ExpectCheck::ExpectCheck(ExpectList list)
    : list_(std::move(list)), answered_(list_.boards().size(), false) {}

bool ExpectCheck::noteAnswer(std::string_view mac) {
  const auto index = list_.indexOf(mac);
  if (!index) {
    return false;
  }
  if (!answered_[*index]) {
    answered_[*index] = true;
    ++answeredCount_;
  }
  return true;
}

std::vector<ExpectedBoard> ExpectCheck::missing() const {
  std::vector<ExpectedBoard> boards;
  for (std::size_t i = 0; i < answered_.size(); ++i) {
    if (!answered_[i]) {
      boards.push_back(list_.boards()[i]);
    }
  }
  return boards;
}

void ExpectCheck::forEachMissingLine(const std::function<void(const QString &line)> &take) const {
  for (std::size_t i = 0; i < answered_.size(); ++i) {
    if (answered_[i]) {
      continue;
    }
    const ExpectedBoard &board = list_.boards()[i];
    QString line = QStringLiteral("Missing: ") + QString::fromStdString(board.mac);
    if (!board.hostName.empty()) {
      line += QLatin1Char(' ') + QString::fromStdString(board.hostName);
    }
    if (!board.ipAddress.empty()) {
      line += QStringLiteral(" at ") + QString::fromStdString(board.ipAddress);
    }
    // One arg() for both: a file name may hold "%1".
    take(line + QStringLiteral(" (%1 line %2)").arg(list_.fileName(), QString::number(board.line)));
  }
}

QStringList ExpectCheck::missingLines() const {
  QStringList lines;
  forEachMissingLine([&lines](const QString &line) { lines.append(line); });
  return lines;
}

} // namespace vostrel::scan
