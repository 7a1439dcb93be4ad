// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/answer_origins.hpp"

#include "core/device_list.hpp"
#include "platform/large_pages.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace vostrel {

namespace {

// Records a row whose address went from unshared to shared or back. One replacement reports at
// most two: one from leave() and one from join().
void touch(AnswerOrigins::Touched &touched, std::size_t row) {
  touched.rows.at(touched.count++) = row;
}

} // namespace

std::uint32_t AnswerOrigins::hashAddress(Ipv4Address address) noexcept {
  const std::array<char, 4> bytes{static_cast<char>(address >> 24),
                                  static_cast<char>(address >> 16), static_cast<char>(address >> 8),
                                  static_cast<char>(address)};
  // Four bytes fit the string's own buffer: no allocation.
  return static_cast<std::uint32_t>(SeededStringHash{}(std::string(bytes.data(), bytes.size())));
}

// Linear probing: returns the slot of the address or, if it has none, the free slot where it
// belongs. The table must not be empty, its size must be a power of two for the mask to work, and
// a free slot must exist or the loop would not end.
std::size_t AnswerOrigins::probe(Ipv4Address address) const noexcept {
  const std::size_t mask = groups_.size() - 1;
  for (std::size_t at = hashAddress(address) & mask;; at = (at + 1) & mask) {
    const Group &group = groups_[at];
    if (group.count == 0 || group.address == address) {
      return at;
    }
  }
}

const AnswerOrigins::Group &AnswerOrigins::groupOf(Ipv4Address address) const {
  const Group &group = groups_.at(probe(address));
  if (group.count == 0) {
    throw std::logic_error("answer origins lost a listed address");
  }
  return group;
}

AnswerOrigins::Group &AnswerOrigins::findOrAddGroup(Ipv4Address address, std::uint32_t row,
                                                    bool &added) {
  // At most half full, so probes stay short.
  if (groups_.empty() || (groupCount_ + 1) * 2 > groups_.size()) {
    // With 16 slots, the ninth address doubles the table. This must come before the probe, since
    // growing moves the groups and would leave a found slot stale.
    growGroups();
  }
  Group &group = groups_[probe(address)];
  added = group.count == 0;
  if (added) {
    // The count starts at 0, which still marks the slot as free; join() raises it once the row is
    // linked.
    group = Group{address, row, 0, hashAddress(address)};
    ++groupCount_;
  }
  return group;
}

// Sizes go 16, 32, 64 and so on, which keeps them powers of two.
void AnswerOrigins::growGroups() {
  std::vector<Group> old =
      std::exchange(groups_, std::vector<Group>(std::max<std::size_t>(16, groups_.size() * 2)));
  const std::size_t mask = groups_.size() - 1;
  for (const Group &group : old) {
    if (group.count != 0) {
      // The stored hash is masked anew, so nothing is hashed again. Addresses in the old table are
      // distinct, so the first free slot will do without comparing.
      std::size_t at = group.home & mask;
      while (groups_[at].count != 0) {
        at = (at + 1) & mask;
      }
      groups_[at] = group;
    }
  }
}

void AnswerOrigins::eraseGroup(std::size_t hole) noexcept {
  // Backward-shift deletion: later members of the probe run move up, so no tombstones pile up
  // when devices keep changing their addresses.
  const std::size_t mask = groups_.size() - 1;
  for (std::size_t at = (hole + 1) & mask; groups_[at].count != 0; at = (at + 1) & mask) {
    const std::size_t home = groups_[at].home & mask;
    // A group may move into the hole only if its home slot does not lie after the hole, or probes
    // would miss it. With the hole at 3 and a group at 5, home 3 gives 2 >= 2 and it moves; home 4
    // gives 1 >= 2 and it stays.
    if (((at - home) & mask) >= ((at - hole) & mask)) {
      groups_[hole] = groups_[at];
      hole = at;
    }
  }
  groups_[hole] = Group{};
  --groupCount_;
}

// Rows must arrive in list order without gaps, which is checked before anything changes. The entry
// is stored before join(), which reaches it by index. A row whose text holds no IPv4 address is
// kept but joins no group.
AnswerOrigins::Touched AnswerOrigins::appended(std::size_t row, std::string_view ipAddress,
                                               std::uint16_t interfaceSlot) {
  if (row != rows_.size() || row >= kNoRow) {
    throw std::out_of_range("answer origins out of step with the device list");
  }
  Touched touched;
  const std::optional<Ipv4Address> address = parseIpv4(hostOfIpAddress(ipAddress));
  Entry entry;
  entry.slot = interfaceSlot;
  noteMacAddress(entry, address);
  rows_.push_back(entry);
  if (address) {
    join(static_cast<std::uint32_t>(row), *address, touched);
  }
  return touched;
}

// Regroups the row only if its address differs, so a repeated answer touches no other row and just
// updates the slot.
AnswerOrigins::Touched AnswerOrigins::replaced(std::size_t row, std::string_view ipAddress,
                                               std::uint16_t interfaceSlot) {
  Entry &entry = rows_.at(row);
  Touched touched;
  const std::optional<Ipv4Address> address = parseIpv4(hostOfIpAddress(ipAddress));
  const bool hadAddress = (entry.flags & kHasAddress) != 0;
  entry.slot = interfaceSlot;
  if (!hadAddress || !address || entry.address != *address) {
    // Counts only a change from one address to another, not gaining or losing one, and stops at
    // the maximum instead of wrapping to 0.
    if (hadAddress && address && entry.addressChanges < std::numeric_limits<std::uint32_t>::max()) {
      ++entry.addressChanges;
    }
    if (hadAddress) {
      leave(static_cast<std::uint32_t>(row), touched);
    }
    if (address) {
      join(static_cast<std::uint32_t>(row), *address, touched);
    }
  }
  noteMacAddress(entry, address);
  return touched;
}

void AnswerOrigins::reserve(std::size_t rows) {
  if (rows > rows_.capacity()) {
    rows_.reserve(rows);
    adviseLargePages(rows_);
  }
}

void AnswerOrigins::clear() noexcept {
  rows_.clear();
  // Released, not kept at its largest: a refresh after a flood gives the memory back.
  groups_ = {};
  groupCount_ = 0;
}

// Remembers the first address seen and the first one that differs from it; later ones are dropped.
// For A, B, C it keeps A and B.
void AnswerOrigins::noteMacAddress(Entry &entry, std::optional<Ipv4Address> address) {
  if (!address) {
    return;
  }
  if ((entry.flags & kHasFirst) == 0) {
    entry.firstAddress = *address;
    entry.flags |= kHasFirst;
  } else if ((entry.flags & kHasOther) == 0 && *address != entry.firstAddress) {
    entry.otherAddress = *address;
    entry.flags |= kHasOther;
  }
}

// Puts the row at the head of its group's doubly linked list, which runs through rows_ by index,
// so the newest member comes first. The row must not be in a group already, since its links are
// overwritten.
void AnswerOrigins::join(std::uint32_t row, Ipv4Address address, Touched &touched) {
  bool added = false;
  Group &group = findOrAddGroup(address, row, added);
  Entry &entry = rows_[row];
  entry.address = address;
  entry.flags |= kHasAddress;
  entry.previousSame = kNoRow;
  entry.nextSame = kNoRow;
  if (!added) {
    const std::uint32_t head = group.head;
    entry.nextSame = head;
    rows_[head].previousSame = row;
    group.head = row;
    if (group.count == 1) {
      // The row that listed this address alone now shares it.
      touch(touched, head);
    }
  }
  ++group.count;
}

// Unlinks the row from its group without walking the list. The row must have an address, because
// the probe relies on entry.address still naming its group.
void AnswerOrigins::leave(std::uint32_t row, Touched &touched) {
  Entry &entry = rows_[row];
  const std::size_t slot = probe(entry.address);
  Group &group = groups_[slot];
  if (entry.previousSame != kNoRow) {
    rows_[entry.previousSame].nextSame = entry.nextSame;
  } else {
    group.head = entry.nextSame;
  }
  if (entry.nextSame != kNoRow) {
    rows_[entry.nextSame].previousSame = entry.previousSame;
  }
  entry.previousSame = kNoRow;
  entry.nextSame = kNoRow;
  entry.flags &= static_cast<std::uint8_t>(~kHasAddress);
  if (--group.count == 0) {
    // Gone with its last row, so a device that keeps changing its address grows nothing here.
    eraseGroup(slot);
  } else if (group.count == 1) {
    // The one row left no longer shares its address, so its display may need to change too.
    touch(touched, group.head);
  }
}

std::optional<Ipv4Address> AnswerOrigins::address(std::size_t row) const {
  const Entry &entry = rows_.at(row);
  if ((entry.flags & kHasAddress) == 0) {
    return std::nullopt;
  }
  return entry.address;
}

// The count includes the row itself: 1 means it shares with no one, 0 that it has no address.
std::size_t AnswerOrigins::rowsSharingAddress(std::size_t row) const {
  const Entry &entry = rows_.at(row);
  if ((entry.flags & kHasAddress) == 0) {
    return 0;
  }
  return groupOf(entry.address).count;
}

std::optional<std::size_t> AnswerOrigins::otherRowWithAddress(std::size_t row) const {
  const Entry &entry = rows_.at(row);
  if ((entry.flags & kHasAddress) == 0) {
    return std::nullopt;
  }
  const std::uint32_t head = groupOf(entry.address).head;
  // The head is the newest other member unless it is this row; then the next in the list serves,
  // and kNoRow there means the row is alone.
  const std::uint32_t other = head != row ? head : entry.nextSame;
  if (other == kNoRow) {
    return std::nullopt;
  }
  return other;
}

std::optional<Ipv4Address> AnswerOrigins::otherAddressOfMac(std::size_t row) const {
  const Entry &entry = rows_.at(row);
  if ((entry.flags & kHasOther) == 0) {
    return std::nullopt;
  }
  // Picks the remembered address that the row does not list now. After A then B it gives A; back
  // at A it gives B; at a third address, or with none, it gives A.
  const bool listsFirst = (entry.flags & kHasAddress) != 0 && entry.address == entry.firstAddress;
  return listsFirst ? entry.otherAddress : entry.firstAddress;
}

} // namespace vostrel
