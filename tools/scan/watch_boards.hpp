// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "expect_list.hpp"

#include "core/device_list.hpp"
#include "core/vendor_registry.hpp"
#include "core/watch_exports.hpp"
#include "core/watch_tracker.hpp"

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vostrel::scan {

// What a watch knows of its boards at this moment, for the HTTP listener and the service's
// watchdog: every board present, boards that left (kept as gone, up to the device list's bound,
// the oldest dropped first, expected ones kept), the expected boards that never answered, and
// the rounds. It only listens to the watch: it never asks the network anything.
class WatchBoards {
public:
  using SteadyTime = std::chrono::steady_clock::time_point;

  WatchBoards(QString name, std::optional<ExpectList> expected,
              std::size_t maxBoards = DeviceList::Limits{}.maxRows);

  // Manufacturer names for the page; none until given.
  void setVendors(VendorRegistry vendors);

  void answered(const WatchedRow &row, WallTime at);
  void event(const WatchEvent &event);
  void roundStarted(const QStringList &interfaces, SteadyTime at);
  void roundRequestsSent(SteadyTime at);

  // The page, the one answer that shows the boards' marks, was asked for. Wording the marks of
  // every answer costs more than all the rest a listener does, so they are worded only while
  // someone reads the page (it reloads itself every few seconds), and kept as they were when
  // nobody does.
  void pageRead(SteadyTime at) const {
    pageReadAt_ = at;
    marksWorded_ = true;
  }
  [[nodiscard]] bool marksWanted(SteadyTime now) const {
    return pageReadAt_ && now - *pageReadAt_ <= kMarksKeptWorded;
  }
  // marksWanted() as of the start of this round, or true since the page was read in it: asked
  // for every answer, where reading the clock each time costs more than the answer itself.
  [[nodiscard]] bool marksWorded() const noexcept { return marksWorded_; }

  // Whether rounds come as they should: the current round is still sending, or the next one
  // began within two intervals of the last one's requests being out.
  [[nodiscard]] bool roundsOnTime(SteadyTime now, std::chrono::milliseconds interval) const;

  // The expected boards in the list's order (those never seen with only their MAC), then the
  // others in the order they first answered. Kept as the answers come, so that a request only
  // writes them out.
  [[nodiscard]] const std::vector<WatchBoard> &boards() const noexcept { return boards_; }
  [[nodiscard]] WatchFacts facts() const;
  [[nodiscard]] std::uint64_t rounds() const noexcept { return rounds_; }
  // Changes whenever anything above does, so that an answer made from them can be kept until
  // then.
  [[nodiscard]] std::uint64_t generation() const noexcept { return generation_; }

  // Each board's metrics and service discovery text, in boards()' order. Only the boards whose
  // text changed since the last call are written again: in a steady bench, none.
  [[nodiscard]] const std::vector<WatchBoardText> &texts() const;
  // Changes whenever a board's text does or a board comes or goes, but not with the last-seen
  // times and the rounds: service discovery, made from the texts alone, is kept until then.
  [[nodiscard]] std::uint64_t textGeneration() const noexcept { return textGeneration_; }

private:
  void dropOldestGone();
  void reindex();
  void added();
  void textChanged(std::size_t place);
  [[nodiscard]] std::optional<std::size_t> placeOf(const std::string &mac);

  std::string name_;
  std::optional<ExpectList> expected_;
  std::size_t maxBoards_;
  VendorRegistry vendors_;
  std::vector<WatchBoard> boards_;
  // Beside boards_, one for one: the text of each board and whether it is to be written again.
  mutable std::vector<WatchBoardText> texts_;
  mutable std::vector<char> textStale_;
  mutable bool anyTextStale_ = false;
  std::uint64_t textGeneration_ = 0;
  // Where the boards that answered the last round stood in boards_, in the order they answered,
  // and how many have answered this round. The same boards answer a watch's request in much
  // the same order every round, so the place of the n-th answer is most often the one of the
  // n-th answer before: a look there spares a search of the index.
  std::vector<std::size_t> answerOrder_;
  std::size_t answersThisRound_ = 0;
  // Where each MAC, as the device lists it, stands in boards_.
  std::unordered_map<std::string, std::size_t, SeededStringHash> index_;
  // The expected boards that have not answered yet: their normalised MAC and place in boards_.
  std::unordered_map<std::string, std::size_t> waiting_;
  std::vector<Utf8Text> interfaces_;
  std::uint64_t rounds_ = 0;
  std::array<std::uint64_t, 4> eventCounts_{};
  static constexpr std::chrono::seconds kMarksKeptWorded{60};
  mutable std::optional<SteadyTime> pageReadAt_;
  mutable bool marksWorded_ = false;
  std::optional<SteadyTime> roundBegan_;
  std::optional<SteadyTime> requestsSent_;
  std::uint64_t generation_ = 0;
};

} // namespace vostrel::scan
