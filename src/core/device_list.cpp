// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/device_list.hpp"

#include "core/siphash.hpp"
#include "platform/large_pages.hpp"

#include <algorithm>
#include <random>
#include <utility>

namespace vostrel {
namespace {

// Drawn once per process: the key is what keeps MAC texts from being chosen to collide.
const SipKey &processSipKey() {
  static const SipKey key = [] {
    std::random_device device;
    SipKey drawn{};
    for (auto &half : drawn) {
      half = (static_cast<std::uint64_t>(device()) << 32) | static_cast<std::uint64_t>(device());
    }
    return drawn;
  }();
  return key;
}

// The slot comes from the low bits of the hash, the tag from the high ones.
[[nodiscard]] constexpr std::uint32_t tagOf(std::size_t hash) noexcept {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

} // namespace

std::size_t SeededStringHash::operator()(const std::string &key) const noexcept {
  // SipHash-1-3: fast on short keys like MAC texts, and still keeps the collisions of an
  // unknown key out of an attacker's reach.
  return static_cast<std::size_t>(sipHash<1, 3>(processSipKey(), key));
}

std::size_t DeviceList::findSlot(const std::string &mac, std::size_t hash) const noexcept {
  const std::size_t mask = index_.size() - 1;
  const std::uint32_t tag = tagOf(hash);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const IndexSlot slot = index_[at];
    if (slot.row == kFreeSlot || (slot.tag == tag && rows_[slot.row].macAddress == mac)) {
      return at;
    }
  }
}

void DeviceList::growIndex(std::size_t slots) {
  std::size_t size = index_.empty() ? 16 : index_.size() * 2;
  while (size < slots) {
    size *= 2;
  }
  std::vector<IndexSlot> grown;
  grown.reserve(size);
  adviseLargePages(grown);
  grown.assign(size, {0, kFreeSlot});
  const std::size_t mask = grown.size() - 1;
  for (const IndexSlot &slot : index_) {
    if (slot.row == kFreeSlot) {
      continue;
    }
    std::size_t at = SeededStringHash{}(rows_[slot.row].macAddress) & mask;
    while (grown[at].row != kFreeSlot) {
      at = (at + 1) & mask;
    }
    grown[at] = slot;
  }
  index_.swap(grown);
}

DeviceList::MergeResult DeviceList::merge(DeviceRecord record) {
  const std::size_t hash = SeededStringHash{}(record.macAddress);
  if (index_.empty()) {
    growIndex();
  }
  std::size_t slot = findSlot(record.macAddress, hash);
  const std::size_t bytes = record.textBytes();
  if (index_[slot].row != kFreeSlot) {
    // The text bound is what bounds memory, so a replacement that grows the text past it is
    // dropped like a new device would be; the listed record stays as it was.
    const std::size_t row = index_[slot].row;
    DeviceRecord &current = rows_[row];
    const std::size_t others = textBytes_ - current.textBytes();
    if (bytes > limits_.maxTextBytes - others) {
      return dropped();
    }
    textBytes_ = others + bytes;
    current = std::move(record);
    return {Change::Replaced, row, false};
  }

  // The 32-bit rows of the index cap the list too, far beyond any configured bound.
  const bool rowsFull = rows_.size() >= std::min<std::size_t>(limits_.maxRows, kFreeSlot);
  const bool textFull = bytes > limits_.maxTextBytes || textBytes_ > limits_.maxTextBytes - bytes;
  if (rowsFull || textFull) {
    return dropped();
  }

  const std::size_t row = rows_.size();
  if (2 * (row + 1) > index_.size()) {
    growIndex();
    slot = findSlot(record.macAddress, hash);
  }
  rows_.push_back(std::move(record));
  index_[slot] = {tagOf(hash), static_cast<std::uint32_t>(row)};
  textBytes_ += bytes;
  return {Change::Appended, row, false};
}

DeviceList::MergeResult DeviceList::dropped() noexcept {
  const bool first = !droppedSinceClear_;
  droppedSinceClear_ = true;
  return {Change::Dropped, rows_.size(), first};
}

void DeviceList::reserve(std::size_t rows) {
  rows = std::min(rows, limits_.maxRows);
  const bool reserving = rows > rows_.capacity();
  rows_.reserve(rows);
  if (reserving) {
    adviseLargePages(rows_);
  }
  // The index grows as merge() grows it, kept at most half full; in one step, not through every
  // size on the way.
  if (index_.size() < 2 * rows) {
    growIndex(2 * rows);
  }
}

void DeviceList::clear() noexcept {
  // Last row first: the allocator hands freed blocks back in reverse order of freeing, so the
  // next fill of the list writes its texts in ascending addresses, which the caches prefetch.
  while (!rows_.empty()) {
    rows_.pop_back();
  }
  std::fill(index_.begin(), index_.end(), IndexSlot{0, kFreeSlot});
  textBytes_ = 0;
  droppedSinceClear_ = false;
}

} // namespace vostrel
