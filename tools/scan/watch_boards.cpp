// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_boards.hpp"

#include "ui/device_url.hpp"

#include <QUrl>

#include <algorithm>
#include <utility>

namespace vostrel::scan {

namespace {

std::size_t eventIndex(WatchEventKind kind) {
  return static_cast<std::size_t>(kind);
}

constexpr std::array<WatchEventKind, 4> kEventKinds{WatchEventKind::New, WatchEventKind::Changed,
                                                    WatchEventKind::Gone, WatchEventKind::Missing};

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
    : name_(name.toStdString()), expected_(std::move(expected)), maxBoards_(maxBoards) {
  if (expected_) {
    for (const ExpectedBoard &board : expected_->boards()) {
      WatchBoard waiting;
      waiting.mac = board.mac;
      waiting.expected = true;
      waiting_.emplace(board.mac, boards_.size());
      boards_.push_back(std::move(waiting));
      added();
    }
  }
}

void WatchBoards::setVendors(VendorRegistry vendors) {
  ++generation_;
  vendors_ = std::move(vendors);
  for (WatchBoard &board : boards_) {
    board.vendor = vendors_.lookup(board.mac).value_or("");
  }
}

void WatchBoards::answered(const WatchedRow &row, WallTime at) {
  ++generation_;
  const std::string &mac = row.record.macAddress;
  std::optional<std::size_t> known = placeOf(mac);
  if (!known) {
    std::size_t place = boards_.size();
    const std::optional<std::string> normalised = expected_ ? normalisedMac(mac) : std::nullopt;
    if (const auto waiting = normalised ? waiting_.find(*normalised) : waiting_.end();
        waiting != waiting_.end()) {
      // An expected board's first answer takes its place in the list.
      place = waiting->second;
      waiting_.erase(waiting);
    } else {
      if (boards_.size() >= maxBoards_) {
        dropOldestGone();
        if (boards_.size() >= maxBoards_) {
          return;
        }
      }
      place = boards_.size();
      boards_.emplace_back();
      boards_.back().expected = expected_ && expected_->indexOf(mac).has_value();
      added();
    }
    WatchBoard &board = boards_[place];
    board.mac = mac;
    board.vendor = vendors_.lookup(mac).value_or("");
    index_.emplace(mac, place);
    textChanged(place);
    known = place;
  }
  const std::size_t place = *known;
  // A board that answers many times a round cannot make the order grow past the list's bound.
  if (answersThisRound_ < answerOrder_.size()) {
    answerOrder_[answersThisRound_++] = place;
  } else if (answerOrder_.size() < maxBoards_) {
    answerOrder_.push_back(place);
    ++answersThisRound_;
  }
  WatchBoard &board = boards_[place];
  // Every board answers every round, nearly always with what it said before: its text is written
  // again only when it says something else.
  bool changed = !board.present;
  if (!board.lastSeen || board.ipAddress != row.record.ipAddress) {
    board.ipAddress = row.record.ipAddress;
    fillPage(board);
    changed = true;
  }
  if (board.hostName != row.record.hostName) {
    board.hostName = row.record.hostName;
    changed = true;
  }
  if (board.interfaceName != row.interfaceName) {
    board.interfaceName = row.interfaceName;
    changed = true;
  }
  board.otherInfo = row.record.otherInfo;
  // Without anyone reading the page the marks are not worded: the last ones worded stay.
  if (!row.warning.empty() || marksWorded()) {
    board.warning = row.warning;
  }
  board.lastSeen = at;
  board.present = true;
  if (changed) {
    textChanged(place);
  }
}

void WatchBoards::event(const WatchEvent &event) {
  ++generation_;
  ++eventCounts_[eventIndex(event.kind)];
  if (event.kind != WatchEventKind::Gone) {
    return;
  }
  if (const auto found = index_.find(event.row.record.macAddress); found != index_.end()) {
    boards_[found->second].present = false;
    textChanged(found->second);
  }
}

std::optional<std::size_t> WatchBoards::placeOf(const std::string &mac) {
  if (answersThisRound_ < answerOrder_.size()) {
    const std::size_t guess = answerOrder_[answersThisRound_];
    // Only a board that has answered is in the index: an expected one still waiting is not.
    if (guess < boards_.size() && boards_[guess].lastSeen && boards_[guess].mac == mac) {
      return guess;
    }
  }
  if (const auto found = index_.find(mac); found != index_.end()) {
    return found->second;
  }
  return std::nullopt;
}

void WatchBoards::added() {
  texts_.emplace_back();
  textStale_.push_back(1);
  anyTextStale_ = true;
  ++textGeneration_;
}

void WatchBoards::textChanged(std::size_t place) {
  textStale_[place] = 1;
  anyTextStale_ = true;
  ++textGeneration_;
}

const std::vector<WatchBoardText> &WatchBoards::texts() const {
  if (anyTextStale_) {
    for (std::size_t i = 0; i < boards_.size(); ++i) {
      if (textStale_[i] != 0) {
        writeBoardText(texts_[i], boards_[i], name_);
        textStale_[i] = 0;
      }
    }
    anyTextStale_ = false;
  }
  return texts_;
}

// Rare (the list is full of boards that left): a walk and a new index are cheap beside it.
void WatchBoards::dropOldestGone() {
  auto oldest = boards_.end();
  for (auto board = boards_.begin(); board != boards_.end(); ++board) {
    if (board->present || board->expected) {
      continue;
    }
    if (oldest == boards_.end() || board->lastSeen < oldest->lastSeen) {
      oldest = board;
    }
  }
  if (oldest != boards_.end()) {
    const auto place = oldest - boards_.begin();
    boards_.erase(oldest);
    texts_.erase(texts_.begin() + place);
    textStale_.erase(textStale_.begin() + place);
    ++textGeneration_;
    answerOrder_.clear();
    answersThisRound_ = 0;
    reindex();
  }
}

void WatchBoards::reindex() {
  index_.clear();
  waiting_.clear();
  for (std::size_t i = 0; i < boards_.size(); ++i) {
    if (boards_[i].lastSeen) {
      index_.emplace(boards_[i].mac, i);
    } else {
      waiting_.emplace(boards_[i].mac, i);
    }
  }
}

void WatchBoards::roundStarted(const QStringList &interfaces, SteadyTime at) {
  ++generation_;
  ++rounds_;
  answersThisRound_ = 0;
  marksWorded_ = marksWanted(at);
  roundBegan_ = at;
  requestsSent_.reset();
  interfaces_.clear();
  for (const QString &name : interfaces) {
    interfaces_.emplace_back(name.toStdString());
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
