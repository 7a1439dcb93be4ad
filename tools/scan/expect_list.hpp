// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel::scan {

// The one form in which expected and answered MACs are compared: six upper-case hex pairs joined
// by ':'. Reads the colon, dash and bare forms in either case; nothing for any other text.
[[nodiscard]] std::optional<std::string> normalisedMac(std::string_view text);

// One board that --expect names: its MAC in normalised form, the file line it came from, and
// the host name and IP address beside it when the file has them (empty otherwise).
struct ExpectedBoard {
  std::string mac;
  int line = 0;
  std::string hostName;
  std::string ipAddress;
};

// The boards of an --expect FILE, in the file's order, each MAC once (its first line counts).
// FILE is one of:
// - a list of MACs, one a line, with blank lines and '#' comments;
// - a CSV export whose header row has a "MAC Address" or "mac" column (RFC 4180 quoting);
// - JSON Lines, one object a line with a "mac" string;
// - the scanner's own table, read by the MAC column's place under its title; the warnings
//   that may follow the rows end it.
// In an export or a table, a row whose MAC is not a MAC (a board sent something else) cannot
// be expected: it is skipped and said in skipped(). A list refuses such a line.
// The file is read as a stream, at most kMaxFileBytes and kMaxBoards MACs: whatever its size
// claims (a device or a pipe claims none), a larger one is refused once the limit is passed.
class ExpectList {
public:
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
  // As many as the device list holds.
  static constexpr std::size_t kMaxBoards = 100'000;

  // Reads FILE. On failure `error` says what is wrong as a sentence that names FILE.
  [[nodiscard]] static std::optional<ExpectList> read(const QString &path, QString &error);
  // The same for bytes already read; `fileName` is what the sentences and lines call FILE.
  [[nodiscard]] static std::optional<ExpectList> parse(QByteArrayView bytes,
                                                       const QString &fileName, QString &error);

  [[nodiscard]] const QString &fileName() const noexcept;
  [[nodiscard]] const std::vector<ExpectedBoard> &boards() const noexcept;
  // Where `mac` (any form) stands in boards(); nothing when it is not expected.
  [[nodiscard]] std::optional<std::size_t> indexOf(std::string_view mac) const;
  // One sentence for each row that was skipped (the first ones, then how many more), naming
  // FILE and the line.
  [[nodiscard]] const QStringList &skipped() const noexcept;

private:
  struct Contents;
  class Reader;
  // Shared: a list of 100,000 boards is copied with the options it came with, and never changes.
  std::shared_ptr<const Contents> contents_;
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
  // One line per missing board, in the file's order: "Missing: 02:5C:11:20:00:07 (FILE line 4)",
  // with the host name and address when the file has them: "Missing: 02:5C:11:20:00:07 bench-7
  // at 10.0.0.7 (FILE line 4)".
  [[nodiscard]] QStringList missingLines() const;
  // The same lines one at a time, so that 100,000 of them are never held at once.
  void forEachMissingLine(const std::function<void(const QString &line)> &take) const;

private:
  ExpectList list_;
  std::vector<bool> answered_;
  std::size_t answeredCount_ = 0;
};

} // namespace vostrel::scan
