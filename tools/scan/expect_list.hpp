// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vostrel::scan {

// The one form in which expected and answered MACs are compared: six upper-case hex pairs joined
// by ':'. Reads the colon, dash and bare forms in either case; nothing for any other text.
[[nodiscard]] std::optional<std::string> normalisedMac(std::string_view text);

// One board that --expect names: its MAC in normalised form and the file line it came from.
struct ExpectedBoard {
  std::string mac;
  int line = 0;
};

// The boards of an --expect FILE, in the file's order, each MAC once (its first line counts).
// FILE is one of:
// - a list of MACs, one a line, with blank lines and '#' comments;
// - a CSV export whose header row has a "MAC Address" or "mac" column (RFC 4180 quoting);
// - JSON Lines, one object a line with a "mac" string.
class ExpectList {
public:
  // Reads FILE. On failure `error` says what is wrong as a sentence that names FILE.
  [[nodiscard]] static std::optional<ExpectList> read(const QString &path, QString &error);
  // The same for bytes already read; `fileName` is what the sentences and lines call FILE.
  [[nodiscard]] static std::optional<ExpectList> parse(QByteArrayView bytes,
                                                       const QString &fileName, QString &error);

  [[nodiscard]] const QString &fileName() const noexcept { return fileName_; }
  [[nodiscard]] const std::vector<ExpectedBoard> &boards() const noexcept { return boards_; }
  // Where `mac` (any form) stands in boards(); nothing when it is not expected.
  [[nodiscard]] std::optional<std::size_t> indexOf(std::string_view mac) const;

private:
  // False when the MAC was listed already.
  bool add(std::string mac, int line);

  QString fileName_;
  std::vector<ExpectedBoard> boards_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Which expected boards have answered so far.
class ExpectCheck {
public:
  explicit ExpectCheck(ExpectList list);

  // Notes one answer's MAC (as the device sent it). True when the board is on the list.
  bool noteAnswer(std::string_view mac);
  [[nodiscard]] bool allAnswered() const noexcept { return answeredCount_ == answered_.size(); }
  // The boards that have not answered, in the file's order.
  [[nodiscard]] std::vector<ExpectedBoard> missing() const;
  // One line per missing board, "Missing: 02:5C:11:20:00:07 (FILE line 4)", in the file's order.
  [[nodiscard]] QStringList missingLines() const;

private:
  ExpectList list_;
  std::vector<bool> answered_;
  std::size_t answeredCount_ = 0;
};

} // namespace vostrel::scan
