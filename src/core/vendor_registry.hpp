// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel {

// The manufacturers of MAC addresses, from the IEEE assignment lists: MA-L (24-bit prefixes),
// MA-M (28-bit), MA-S and the old IAB list (36-bit). The longest registered prefix wins.
//
// A value type, immutable once loaded: load it on any thread, then share it (a const registry
// may be read from several threads at once). Held compactly: per prefix length one sorted array
// of prefixes and one of offsets into a single arena of names, each distinct name stored once.
class VendorRegistry {
public:
  // Where Debian's ieee-data package installs the lists.
  static constexpr std::string_view kDefaultDirectory = "/usr/share/ieee-data";

  // An empty registry: no MAC has a vendor line.
  VendorRegistry() = default;

  // Reads the lists in `directory`: oui.csv, mam.csv, oui36.csv and iab.csv, each in its text
  // form (.txt) when the CSV file is missing. A list that is missing or unreadable is left out,
  // and so is a line that does not hold an assignment; nothing throws for the files' content.
  [[nodiscard]] static VendorRegistry load(const std::filesystem::path &directory);

  // The vendor line for a MAC text (six groups of two hex digits, all separated by ':' or all by
  // '-', or twelve hex digits without separators; either case): the registered organisation, or
  // a note for a locally administered or a group address, which no registry lists. Nothing for
  // any other text, for an unregistered prefix, or when the registry is empty (not loaded).
  [[nodiscard]] std::optional<std::string> lookup(std::string_view mac) const;

  // The number of assignments held, over all prefix lengths.
  [[nodiscard]] std::size_t size() const noexcept;
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  // The heap bytes the registry holds (arrays and name arena, at their capacity).
  [[nodiscard]] std::size_t memoryBytes() const noexcept;

  // The 48-bit value of a MAC text in one of the forms `lookup` understands, or nothing.
  [[nodiscard]] static std::optional<std::uint64_t> parseMac(std::string_view mac) noexcept;

private:
  // One prefix length: prefixes ascending, each with the arena offset of its name.
  template <class Prefix> struct Table {
    std::vector<Prefix> prefixes;
    std::vector<std::uint32_t> names;
  };
  class Builder;

  [[nodiscard]] std::string_view nameAt(std::uint32_t offset) const noexcept;
  template <class Prefix>
  [[nodiscard]] std::optional<std::string_view> find(const Table<Prefix> &table,
                                                     Prefix prefix) const noexcept;

  Table<std::uint32_t> bits24_;
  Table<std::uint32_t> bits28_;
  Table<std::uint64_t> bits36_;
  // Names, each followed by a NUL byte.
  std::string arena_;
};

} // namespace vostrel
