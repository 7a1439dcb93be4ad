// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_boards.hpp"

#include "ui/device_url.hpp"

#include <QUrl>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace vostrel::scan {

namespace {

std::size_t eventIndex(WatchEventKind kind) {
  return static_cast<std::size_t>(kind);
}

constexpr std::array<WatchEventKind, 4> kEventKinds{WatchEventKind::New, WatchEventKind::Changed,
                                                    WatchEventKind::Gone,
                                                    WatchEventKind::Missing};

// The page the window would open for the address the board reports, and its host and port;
// nothing when the window would refuse to open it.
void fillPage(WatchBoard &board) {
  try {
    const QUrl url = deviceUrl(QString::fromLatin1(board.ipAddress), false);
    board.pageUrl = urlText(url).toStdString();
    board.pageTarget = url.host(QUrl::FullyEncoded).toStdString();
    if (url.port() != -1) {
      board.pageTarget += ':' + std::to_string(url.port());
    }
  } catch (const UrlParseError &) {
    board.pageUrl.clear();
    board.pageTarget.clear();
  }
}

} // namespace

WatchBoards::WatchBoards(QString name, std::optional<ExpectList> expected, std::size_t maxBoards)
    : name_(name.toStdString()), expected_(std::move(expected)), maxBoards_(maxBoards) {}

bool WatchBoards::isExpected(const std::string &mac) const {
  return expected_ && expected_->indexOf(mac).has_value();
}

void WatchBoards::answered(const WatchedRow &row, WallTime at) {
  auto found = boards_.find(row.record.macAddress);
  if (found == boards_.end()) {
    if (boards_.size() >= maxBoards_) {
      dropOldestGone();
      if (boards_.size() >= maxBoards_) {
        return;
      }
    }
    found = boards_.emplace(row.record.macAddress, Board{row, at, nextFirstSeen_++, true}).first;
    return;
  }
  Board &board = found->second;
  board.row = row;
  board.lastSeen = at;
  board.present = true;
}

void WatchBoards::event(const WatchEvent &event) {
  ++eventCounts_[eventIndex(event.kind)];
  if (event.kind != WatchEventKind::Gone) {
    return;
  }
  if (const auto found = boards_.find(event.row.record.macAddress); found != boards_.end()) {
    found->second.present = false;
  }
}

void WatchBoards::dropOldestGone() {
  auto oldest = boards_.end();
  for (auto board = boards_.begin(); board != boards_.end(); ++board) {
    if (board->second.present || isExpected(board->first)) {
      continue;
    }
    if (oldest == boards_.end() || board->second.lastSeen < oldest->second.lastSeen) {
      oldest = board;
    }
  }
  if (oldest != boards_.end()) {
    boards_.erase(oldest);
  }
}

void WatchBoards::roundStarted(const QStringList &interfaces, SteadyTime at) {
  ++rounds_;
  roundBegan_ = at;
  requestsSent_.reset();
  interfaces_.clear();
  for (const QString &name : interfaces) {
    interfaces_.push_back(name.toLatin1().toStdString());
  }
}

void WatchBoards::roundRequestsSent(SteadyTime at) {
  requestsSent_ = at;
}

bool WatchBoards::roundsOnTime(SteadyTime now, std::chrono::milliseconds interval) const {
  if (!roundBegan_) {
    return false;
  }
  if (!requestsSent_) {
    // Requests still going out (a paced sweep of --target addresses): the loop is working.
    return true;
  }
  return now - *requestsSent_ <= 2 * std::max(interval, std::chrono::milliseconds(1));
}

std::vector<WatchBoard> WatchBoards::boards() const {
  std::vector<const std::pair<const std::string, Board> *> order;
  order.reserve(boards_.size());
  for (const auto &entry : boards_) {
    order.push_back(&entry);
  }
  std::sort(order.begin(), order.end(),
            [](const auto *a, const auto *b) { return a->second.firstSeen < b->second.firstSeen; });

  std::vector<WatchBoard> result;
  result.reserve(order.size() + (expected_ ? expected_->boards().size() : 0));
  std::unordered_set<std::string> seenExpected;
  for (const auto *entry : order) {
    const Board &board = entry->second;
    WatchBoard out;
    out.mac = board.row.record.macAddress;
    out.ipAddress = board.row.record.ipAddress;
    out.hostName = board.row.record.hostName;
    out.otherInfo = board.row.record.otherInfo;
    out.interfaceName = board.row.interfaceName;
    out.warning = board.row.warning;
    out.lastSeen = board.lastSeen;
    out.present = board.present;
    if (expected_) {
      if (const std::optional<std::size_t> index = expected_->indexOf(out.mac)) {
        out.expected = true;
        seenExpected.insert(expected_->boards()[*index].mac);
      }
    }
    out.vendor = vendors_.lookup(out.mac).value_or("");
    fillPage(out);
    result.push_back(std::move(out));
  }
  if (expected_) {
    for (const ExpectedBoard &expected : expected_->boards()) {
      if (seenExpected.contains(expected.mac)) {
        continue;
      }
      WatchBoard out;
      out.mac = expected.mac;
      out.expected = true;
      out.vendor = vendors_.lookup(out.mac).value_or("");
      result.push_back(std::move(out));
    }
  }
  return result;
}

WatchFacts WatchBoards::facts() const {
  WatchFacts facts;
  facts.name = name_;
  facts.interfaces = interfaces_;
  facts.rounds = rounds_;
  for (const WatchEventKind kind : kEventKinds) {
    facts.events.emplace_back(std::string(watchEventName(kind)), eventCounts_[eventIndex(kind)]);
  }
  if (expected_) {
    facts.expectFile = expected_->fileName().toStdString();
  }
  return facts;
}

} // namespace vostrel::scan
