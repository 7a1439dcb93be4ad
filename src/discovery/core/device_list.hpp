#pragma once

#include "device_record.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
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
  // Past either limit new MACs are dropped; replacements of listed MACs still apply.
  MergeResult merge(DeviceRecord record);
  void clear() noexcept;

  [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
  [[nodiscard]] bool empty() const noexcept { return rows_.empty(); }
  [[nodiscard]] const DeviceRecord &at(std::size_t row) const { return rows_.at(row); }
  [[nodiscard]] const std::vector<DeviceRecord> &records() const noexcept { return rows_; }
  [[nodiscard]] std::size_t textBytes() const noexcept { return textBytes_; }
  [[nodiscard]] const Limits &limits() const noexcept { return limits_; }

private:
  Limits limits_;
  std::vector<DeviceRecord> rows_;
  std::unordered_map<std::string, std::size_t, SeededStringHash> rowOfMac_;
  std::size_t textBytes_ = 0;
  bool droppedSinceClear_ = false;
};

} // namespace vostrel
