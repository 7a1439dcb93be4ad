// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "expect_list.hpp"
#include "watch_tracker.hpp"

#include "core/device_list.hpp"
#include "core/vendor_registry.hpp"
#include "core/watch_exports.hpp"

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
  void setVendors(VendorRegistry vendors) { vendors_ = std::move(vendors); }

  void answered(const WatchedRow &row, WallTime at);
  void event(const WatchEvent &event);
  void roundStarted(const QStringList &interfaces, SteadyTime at);
  void roundRequestsSent(SteadyTime at);

  // Whether rounds come as they should: the current round is still sending, or the next one
  // began within two intervals of the last one's requests being out.
  [[nodiscard]] bool roundsOnTime(SteadyTime now, std::chrono::milliseconds interval) const;

  // The boards in the order they first answered, then the expected ones that never did, in the
  // list's order.
  [[nodiscard]] std::vector<WatchBoard> boards() const;
  [[nodiscard]] WatchFacts facts() const;
  [[nodiscard]] std::uint64_t rounds() const noexcept { return rounds_; }

private:
  struct Board {
    WatchedRow row;
    WallTime lastSeen;
    std::uint64_t firstSeen = 0;
    bool present = true;
  };

  [[nodiscard]] bool isExpected(const std::string &mac) const;
  void dropOldestGone();

  std::string name_;
  std::optional<ExpectList> expected_;
  std::size_t maxBoards_;
  VendorRegistry vendors_;
  std::unordered_map<std::string, Board, SeededStringHash> boards_;
  std::uint64_t nextFirstSeen_ = 0;
  std::vector<std::string> interfaces_;
  std::uint64_t rounds_ = 0;
  std::array<std::uint64_t, 4> eventCounts_{};
  std::optional<SteadyTime> roundBegan_;
  std::optional<SteadyTime> requestsSent_;
};

} // namespace vostrel::scan
