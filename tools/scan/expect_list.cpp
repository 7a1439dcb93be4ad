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
#include <utility>

namespace vostrel::scan {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// A cell quoted in an error is cut to this many characters.
constexpr qsizetype kMaxQuoted = 40;

[[nodiscard]] std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

[[nodiscard]] bool isMacColumnTitle(std::string_view cell) {
  std::string folded(trimmed(cell));
  std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return folded == "mac address" || folded == "mac";
}

// One record of a CSV file and the line it starts on.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> cells;
};

// The lines of a text, numbered from 1, without their line ends.
template <typename Visit> bool forEachLine(std::string_view text, Visit visit) {
  int number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!visit(line, number)) {
      return false;
    }
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return true;
}

// The first line that holds anything but blanks, without them.
[[nodiscard]] std::string_view firstContentLine(std::string_view text) {
  std::string_view first;
  forEachLine(text, [&](std::string_view line, int) {
    first = trimmed(line);
    return first.empty();
  });
  return first;
}

[[nodiscard]] QString quotedCell(std::string_view cell) {
  QString shown = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
  if (shown.size() > kMaxQuoted) {
    shown = shown.left(kMaxQuoted) + QStringLiteral("\u2026");
  }
  return QStringLiteral("\"%1\"").arg(shown);
}

} // namespace

std::optional<std::string> normalisedMac(std::string_view text) {
  const std::optional<std::uint64_t> value = VendorRegistry::parseMac(text);
  if (!value) {
    return std::nullopt;
  }
  std::string mac;
  mac.reserve(17);
  for (int shift = 40; shift >= 0; shift -= 8) {
    if (shift != 40) {
      mac.push_back(':');
    }
    mac.push_back(kHexDigits[(*value >> (shift + 4)) & 0xFu]);
    mac.push_back(kHexDigits[(*value >> shift) & 0xFu]);
  }
  return mac;
}

std::optional<ExpectList> ExpectList::read(const QString &path, QString &error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("--expect: cannot read %1: %2.").arg(path, file.errorString());
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = QStringLiteral("--expect: cannot read %1: %2.").arg(path, file.errorString());
    return std::nullopt;
  }
  return parse(bytes, path, error);
}

std::optional<ExpectList> ExpectList::parse(QByteArrayView bytes, const QString &fileName,
                                            QString &error) {
  ExpectList list;
  list.fileName_ = fileName;
  std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
  // A spreadsheet that saves CSV as "UTF-8" may start it with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  const auto fail = [&](int line, const QString &what) {
    error = QStringLiteral("--expect: %1 line %2: %3.").arg(fileName).arg(line).arg(what);
    return false;
  };
  // Adds the MAC of `cell`, or says that it is none.
  const auto take = [&](std::string_view cell, int line) {
    const auto mac = normalisedMac(trimmed(cell));
    if (!mac) {
      return fail(line, QStringLiteral("%1 is not a MAC address").arg(quotedCell(cell)));
    }
    list.add(*mac, line);
    return true;
  };

  std::vector<CsvRecord> records;
  const int openQuoteLine =
      forEachCsvRecord(text, [&](const std::vector<std::string> &cells, int line) {
        const bool blank = std::all_of(cells.begin(), cells.end(), [](const std::string &cell) {
          return trimmed(cell).empty();
        });
        if (!blank) {
          records.push_back({line, cells});
        }
      });
  const std::vector<std::string> titles =
      records.empty() ? std::vector<std::string>{} : records.front().cells;
  const auto macColumn = std::find_if(titles.begin(), titles.end(), isMacColumnTitle);

  bool ok = true;
  if (firstContentLine(text).starts_with('{')) {
    ok = forEachLine(text, [&](std::string_view line, int number) {
      if (trimmed(line).empty()) {
        return true;
      }
      QJsonParseError parseError{};
      const QJsonDocument document = QJsonDocument::fromJson(
          QByteArray(line.data(), static_cast<qsizetype>(line.size())), &parseError);
      if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return fail(number, QStringLiteral("not a JSON object"));
      }
      const QJsonValue mac = document.object().value(QStringLiteral("mac"));
      if (!mac.isString()) {
        return fail(number, QStringLiteral("no \"mac\" text"));
      }
      return take(mac.toString().toStdString(), number);
    });
  } else if (macColumn != titles.end()) {
    const auto column = static_cast<std::size_t>(macColumn - titles.begin());
    if (openQuoteLine != 0) {
      fail(openQuoteLine, QStringLiteral("a quoted cell opens here and never ends"));
      return std::nullopt;
    }
    for (auto record = records.begin() + 1; ok && record != records.end(); ++record) {
      ok = column < record->cells.size()
               ? take(record->cells[column], record->line)
               : fail(record->line, QStringLiteral("the row has no MAC address cell"));
    }
  } else {
    ok = forEachLine(text, [&](std::string_view line, int number) {
      const std::string_view entry = trimmed(line.substr(0, line.find('#')));
      return entry.empty() || take(entry, number);
    });
  }
  if (!ok) {
    return std::nullopt;
  }
  if (list.boards_.empty()) {
    error = QStringLiteral("--expect: %1 holds no MAC address.").arg(fileName);
    return std::nullopt;
  }
  return list;
}

std::optional<std::size_t> ExpectList::indexOf(std::string_view mac) const {
  const auto normalised = normalisedMac(mac);
  if (!normalised) {
    return std::nullopt;
  }
  const auto found = index_.find(*normalised);
  if (found == index_.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool ExpectList::add(std::string mac, int line) {
  const auto [where, added] = index_.try_emplace(mac, boards_.size());
  if (added) {
    boards_.push_back({std::move(mac), line});
  }
  return added;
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

QStringList ExpectCheck::missingLines() const {
  QStringList lines;
  for (const ExpectedBoard &board : missing()) {
    lines.append(QStringLiteral("Missing: %1 (%2 line %3)")
                     .arg(QString::fromStdString(board.mac), list_.fileName())
                     .arg(board.line));
  }
  return lines;
}

} // namespace vostrel::scan
