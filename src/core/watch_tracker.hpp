// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/clock_text.hpp"
#include "core/device_list.hpp"
#include "core/device_record.hpp"
#include "core/utf8_text.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vostrel {

// One answer as the watch mode compares and prints it. The record and the sender are network
// text (one char per byte); the interface is named as the system names it.
struct WatchedRow {
  DeviceRecord record;
  Utf8Text interfaceName;
  std::string from;
  // The sentences of the row's marks; empty when it carries none. A mark that changes on its
  // own is no event.
  Utf8Text warning;
};

// Missing: a board of the --expect list that has not answered in the watch's first rounds.
enum class WatchEventKind { New, Changed, Gone, Missing };

// "new", "changed", "gone" or "missing": the event's name in every format.
[[nodiscard]] std::string_view watchEventName(WatchEventKind kind) noexcept;

// Why a board went: it stopped answering on a link that is still there, or its link went away.
enum class GoneReason { NoAnswer, LinkDown };

// "no answer" or "link down", in every format.
[[nodiscard]] std::string_view goneReasonText(GoneReason reason) noexcept;

struct WatchEvent {
  WatchEventKind kind = WatchEventKind::New;
  WallTime time;
  // For `gone`, the row of the device's last event; for `missing`, only the MAC.
  WatchedRow row;
  // The board is on the --expect list.
  bool expected = false;
  // For `gone` only.
  GoneReason goneReason = GoneReason::NoAnswer;
};

// Turns rounds of answers into events: `new` at a MAC's first answer (or its first after
// `gone`), `changed` when the IP address, host name, other information, sender or interface
// differ from the device's last event, and `gone` once it has not answered in `goneAfter` rounds
// in a row. A gone device is forgotten, so memory follows the devices present, not all that
// ever answered. MACs are compared exactly, as the device list compares them. A device heard on
// several interfaces (two cards on one network) keeps the interface of its last event while it
// still answers there: an answer on another one alone is no change.
class WatchTracker {
public:
  static constexpr int kDefaultGoneAfter = 3;

  // `goneAfter` below 1 counts as 1. Past `maxDevices` tracked at once new MACs are not
  // tracked; the device list that feeds the tracker bounds itself the same way.
  explicit WatchTracker(int goneAfter = kDefaultGoneAfter,
                        std::size_t maxDevices = DeviceList::Limits{}.maxRows);

  // Fills in what a row carries only for its events (the wording of its marks).
  using Completion = std::function<void(WatchedRow &row)>;

  // One answer in the current round, received at `at`: the event it makes, if any. With
  // `complete`, the row is completed only when it makes an event, before it is kept: most
  // answers of a round make none.
  [[nodiscard]] std::optional<WatchEvent> answered(WatchedRow row, WallTime at,
                                                   const Completion &complete = {});
  // Ends the current round at `at`: a `gone` event for each device that has now missed
  // `goneAfter` rounds in a row, in the order the devices first answered.
  [[nodiscard]] std::vector<WatchEvent> roundEnded(WallTime at);

  // Devices tracked now.
  [[nodiscard]] std::size_t size() const noexcept { return devices_.size(); }
  // Answers of untracked MACs left out because `maxDevices` were tracked.
  [[nodiscard]] std::uint64_t dropped() const noexcept { return dropped_; }

private:
  struct Device {
    WatchedRow lastEvent;
    std::uint64_t lastAnsweredRound = 0;
    // The last round with an answer on the interface of lastEvent.
    std::uint64_t lastRoundOnItsInterface = 0;
    std::uint64_t firstSeen = 0;
  };

  std::uint64_t goneAfter_;
  std::size_t maxDevices_;
  std::uint64_t round_ = 0;
  std::uint64_t nextFirstSeen_ = 0;
  std::uint64_t dropped_ = 0;
  std::unordered_map<std::string, Device, SeededStringHash> devices_;
};

} // namespace vostrel
