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

private:
  void dropOldestGone();
  void reindex();

  std::string name_;
  std::optional<ExpectList> expected_;
  std::size_t maxBoards_;
  VendorRegistry vendors_;
  std::vector<WatchBoard> boards_;
  // Where each MAC, as the device lists it, stands in boards_.
  std::unordered_map<std::string, std::size_t, SeededStringHash> index_;
  // The expected boards that have not answered yet: their normalised MAC and place in boards_.
  std::unordered_map<std::string, std::size_t> waiting_;
  std::vector<std::string> interfaces_;
  std::uint64_t rounds_ = 0;
  std::array<std::uint64_t, 4> eventCounts_{};
  std::optional<SteadyTime> roundBegan_;
  std::optional<SteadyTime> requestsSent_;
  std::uint64_t generation_ = 0;
};

} // namespace vostrel::scan
