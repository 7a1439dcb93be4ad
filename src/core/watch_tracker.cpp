// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/watch_tracker.hpp"

#include <algorithm>
#include <utility>

namespace vostrel {

namespace {

// What an event reports: a difference in any of these is a change; the MAC is the key.
[[nodiscard]] bool sameAnswer(const WatchedRow &a, const WatchedRow &b) noexcept {
  return a.record.ipAddress == b.record.ipAddress && a.record.hostName == b.record.hostName &&
         a.record.otherInfo == b.record.otherInfo && a.from == b.from &&
         a.interfaceName == b.interfaceName;
}

} // namespace

std::string_view watchEventName(WatchEventKind kind) noexcept {
  switch (kind) {
  case WatchEventKind::New:
    return "new";
  case WatchEventKind::Changed:
    return "changed";
  case WatchEventKind::Gone:
    return "gone";
  case WatchEventKind::Missing:
    return "missing";
  }
  return "new";
}

std::string_view goneReasonText(GoneReason reason) noexcept {
  return reason == GoneReason::LinkDown ? "link down" : "no answer";
}

WatchTracker::WatchTracker(int goneAfter, std::size_t maxDevices)
    : goneAfter_(static_cast<std::uint64_t>(std::max(goneAfter, 1))), maxDevices_(maxDevices) {}

std::optional<WatchEvent> WatchTracker::answered(WatchedRow row, WallTime at,
                                                 const Completion &complete) {
  const auto found = devices_.find(row.record.macAddress);
  if (found == devices_.end()) {
    if (devices_.size() >= maxDevices_) {
      ++dropped_;
      return std::nullopt;
    }
    if (complete) {
      complete(row);
    }
    std::string mac = row.record.macAddress;
    devices_.emplace(std::move(mac), Device{row, round_, round_, nextFirstSeen_++});
    return WatchEvent{WatchEventKind::New, at, std::move(row)};
  }
  Device &device = found->second;
  device.lastAnsweredRound = round_;
  if (row.interfaceName != device.lastEvent.interfaceName) {
    // The answers of one round come in any order, so "still answers there" means in this round
    // or the one before; after that the device has moved to this interface.
    if (round_ - device.lastRoundOnItsInterface <= 1) {
      return std::nullopt;
    }
  }
  device.lastRoundOnItsInterface = round_;
  if (sameAnswer(device.lastEvent, row)) {
    return std::nullopt;
  }
  if (complete) {
    complete(row);
  }
  device.lastEvent = row;
  return WatchEvent{WatchEventKind::Changed, at, std::move(row)};
}

std::vector<WatchEvent> WatchTracker::roundEnded(WallTime at) {
  std::vector<std::pair<std::uint64_t, WatchEvent>> gone;
  for (auto device = devices_.begin(); device != devices_.end();) {
    if (round_ - device->second.lastAnsweredRound < goneAfter_) {
      ++device;
      continue;
    }
    gone.emplace_back(device->second.firstSeen,
                      WatchEvent{WatchEventKind::Gone, at, std::move(device->second.lastEvent)});
    device = devices_.erase(device);
  }
  ++round_;
  std::sort(gone.begin(), gone.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<WatchEvent> events;
  events.reserve(gone.size());
  for (auto &[firstSeen, event] : gone) {
    events.push_back(std::move(event));
  }
  return events;
}

} // namespace vostrel
