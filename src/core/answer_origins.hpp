// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ipv4_network.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vostrel {

// Where the listed devices answered from, one entry per row of the device list, kept beside it
// and changed with it (append, replace, clear). An entry holds fixed-size numbers only, never
// text of a record, so the list's text bound is what bounds memory, whatever devices send:
// per row the interface it answered on (a slot the caller assigns), its IPv4 address, its links
// to the other rows that list the same address, and for its MAC the first address it answered
// from, the first other one and how often the address changed.
class AnswerOrigins {
public:
  static constexpr std::uint16_t kNoInterface = 0xFFFF;

  // Rows other than the merged one whose marks changed with a merge: at most two, the one left
  // alone at the address the merged row moved away from and the one it now shares an address with.
  struct Touched {
    std::array<std::size_t, 2> rows{};
    std::size_t count = 0;
  };

  // `row` must be the list's new last row; `ipAddress` is its "IP Address" value.
  Touched appended(std::size_t row, std::string_view ipAddress, std::uint16_t interfaceSlot);
  // `row` is the listed row whose record was replaced by a newer answer of the same MAC.
  Touched replaced(std::size_t row, std::string_view ipAddress, std::uint16_t interfaceSlot);
  void clear() noexcept;
  // Makes room for `rows` rows at once, for a burst that is expected.
  void reserve(std::size_t rows);

  [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
  [[nodiscard]] std::uint16_t interfaceSlot(std::size_t row) const { return rows_.at(row).slot; }
  // The host of the row's "IP Address", when it is an IPv4 address in dotted decimal.
  [[nodiscard]] std::optional<Ipv4Address> address(std::size_t row) const;
  // How many rows list the row's address, itself included; 0 without an address.
  [[nodiscard]] std::size_t rowsSharingAddress(std::size_t row) const;
  // Whether any row lists `address`.
  [[nodiscard]] bool listsAddress(Ipv4Address address) const noexcept {
    return !groups_.empty() && groups_[probe(address)].count > 0;
  }
  // Another row that lists the same address, if any.
  [[nodiscard]] std::optional<std::size_t> otherRowWithAddress(std::size_t row) const;
  // An address that the row's MAC answered from since the list was emptied, other than the one
  // listed now; nothing while it has answered from one address only.
  [[nodiscard]] std::optional<Ipv4Address> otherAddressOfMac(std::size_t row) const;
  // How many of the row's answers came from another address than the answer before (saturating).
  [[nodiscard]] std::uint32_t addressChanges(std::size_t row) const {
    return rows_.at(row).addressChanges;
  }

private:
  static constexpr std::uint32_t kNoRow = 0xFFFF'FFFFu;
  enum Flag : std::uint8_t { kHasAddress = 1, kHasFirst = 2, kHasOther = 4 };

  struct Entry {
    Ipv4Address address = 0;
    // The rows that list the same address form a doubly linked list through these.
    std::uint32_t previousSame = kNoRow;
    std::uint32_t nextSame = kNoRow;
    Ipv4Address firstAddress = 0;
    Ipv4Address otherAddress = 0;
    std::uint32_t addressChanges = 0;
    std::uint16_t slot = kNoInterface;
    std::uint8_t flags = 0;
  };
  // One listed address: the first of its rows and how many rows list it. A free slot has no rows.
  // The groups live in one flat open-addressing table, so a merge allocates nothing and touches
  // one or two cache lines, at any size.
  struct Group {
    Ipv4Address address = 0;
    std::uint32_t head = kNoRow;
    std::uint32_t count = 0;
    // Where the address's probe starts, kept so that erasing never hashes again.
    std::uint32_t home = 0;
  };
  // Addresses come from devices: a keyed hash keeps them from being chosen to collide.
  [[nodiscard]] static std::uint32_t hashAddress(Ipv4Address address) noexcept;
  // The slot that holds `address`, or the free slot where it would go.
  [[nodiscard]] std::size_t probe(Ipv4Address address) const noexcept;
  [[nodiscard]] const Group &groupOf(Ipv4Address address) const;
  Group &findOrAddGroup(Ipv4Address address, std::uint32_t row, bool &added);
  void eraseGroup(std::size_t slot) noexcept;
  void growGroups();

  void join(std::uint32_t row, Ipv4Address address, Touched &touched);
  void leave(std::uint32_t row, Touched &touched);
  void noteMacAddress(Entry &entry, std::optional<Ipv4Address> address);

  std::vector<Entry> rows_;
  std::vector<Group> groups_;
  std::size_t groupCount_ = 0;
};

} // namespace vostrel
