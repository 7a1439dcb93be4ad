// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_record.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vostrel {

// Hashes device-chosen keys with a per-process random seed (SipHash), so that no device can
// send MAC texts that collide on purpose and turn the index into a linear scan.
struct SeededStringHash {
  [[nodiscard]] std::size_t operator()(const std::string &key) const noexcept;
};

// The page's ordered device list: one record per MAC text (exact, case-sensitive), in order of
// first arrival. Merges go through a hash index, so each merge costs the same at any size.
class DeviceList {
public:
  struct Limits {
    std::size_t maxRows = 100'000;
    std::size_t maxTextBytes = 256u * 1024u * 1024u;
  };

  enum class Change { Appended, Replaced, Dropped };
  struct MergeResult {
    Change change;
    std::size_t row; // the appended or replaced row; meaningless for Dropped
    // True for the first drop since the list was last cleared, so the caller reports it once.
    bool firstDropSinceClear;
  };

  DeviceList() = default;
  explicit DeviceList(Limits limits) : limits_(limits) {}

  // Appends a record of an unlisted MAC, or replaces the listed record of that MAC in place.
  // Past the row limit new MACs are dropped. Any record that would take the text past its
  // limit is dropped too, a listed MAC's replacement included: its listed record stays.
  MergeResult merge(DeviceRecord record);
  void clear() noexcept;
  // Makes room for `rows` records (at most the row limit), so that a burst that large moves no
  // record and rebuilds no index on the way. Only address space is taken until rows arrive.
  void reserve(std::size_t rows);

  [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
  [[nodiscard]] bool empty() const noexcept { return rows_.empty(); }
  [[nodiscard]] const DeviceRecord &at(std::size_t row) const { return rows_.at(row); }
  [[nodiscard]] const std::vector<DeviceRecord> &records() const noexcept { return rows_; }
  [[nodiscard]] std::size_t textBytes() const noexcept { return textBytes_; }
  [[nodiscard]] const Limits &limits() const noexcept { return limits_; }

private:
  // The index from MAC text to row: open addressing with linear probing over a power-of-two
  // table kept at most half full. Rows are never removed one by one, so no tombstones are needed,
  // and the MAC text is not copied: a slot holds 32 bits of the hash (most mismatches end there)
  // and the row, whose record holds the text. Eight-byte slots and no per-entry allocation keep
  // a merge at 100,000 rows nearly as cheap as at 100.
  struct IndexSlot {
    std::uint32_t tag;
    std::uint32_t row; // kFreeSlot when unused
  };
  static constexpr std::uint32_t kFreeSlot = 0xFFFF'FFFFu;

  [[nodiscard]] std::size_t findSlot(const std::string &mac, std::size_t hash) const noexcept;
  // Doubles the index, or more until it has at least `slots` slots.
  void growIndex(std::size_t slots = 0);
  [[nodiscard]] MergeResult dropped() noexcept;

  Limits limits_;
  std::vector<DeviceRecord> rows_;
  std::vector<IndexSlot> index_;
  std::size_t textBytes_ = 0;
  bool droppedSinceClear_ = false;
};

} // namespace vostrel
