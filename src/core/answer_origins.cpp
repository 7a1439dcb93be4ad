#include "core/answer_origins.hpp"

#include "core/device_list.hpp"

#include <limits>
#include <stdexcept>
#include <string>

namespace vostrel {

namespace {

void touch(AnswerOrigins::Touched &touched, std::size_t row) {
  touched.rows.at(touched.count++) = row;
}

} // namespace

std::size_t AnswerOrigins::AddressHash::operator()(Ipv4Address address) const noexcept {
  const std::array<char, 4> bytes{static_cast<char>(address >> 24),
                                  static_cast<char>(address >> 16), static_cast<char>(address >> 8),
                                  static_cast<char>(address)};
  // Four bytes fit the string's own buffer: no allocation.
  return SeededStringHash{}(std::string(bytes.data(), bytes.size()));
}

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

AnswerOrigins::Touched AnswerOrigins::replaced(std::size_t row, std::string_view ipAddress,
                                               std::uint16_t interfaceSlot) {
  Entry &entry = rows_.at(row);
  Touched touched;
  const std::optional<Ipv4Address> address = parseIpv4(hostOfIpAddress(ipAddress));
  const bool hadAddress = (entry.flags & kHasAddress) != 0;
  entry.slot = interfaceSlot;
  if (!hadAddress || !address || entry.address != *address) {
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

void AnswerOrigins::clear() noexcept {
  rows_.clear();
  groups_.clear();
}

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

void AnswerOrigins::join(std::uint32_t row, Ipv4Address address, Touched &touched) {
  const auto [group, inserted] = groups_.try_emplace(address, Group{row, 0});
  Entry &entry = rows_[row];
  entry.address = address;
  entry.flags |= kHasAddress;
  entry.previousSame = kNoRow;
  entry.nextSame = kNoRow;
  if (!inserted) {
    const std::uint32_t head = group->second.head;
    entry.nextSame = head;
    rows_[head].previousSame = row;
    group->second.head = row;
    if (group->second.count == 1) {
      // The row that listed this address alone now shares it.
      touch(touched, head);
    }
  }
  ++group->second.count;
}

void AnswerOrigins::leave(std::uint32_t row, Touched &touched) {
  Entry &entry = rows_[row];
  const auto group = groups_.find(entry.address);
  if (entry.previousSame != kNoRow) {
    rows_[entry.previousSame].nextSame = entry.nextSame;
  } else {
    group->second.head = entry.nextSame;
  }
  if (entry.nextSame != kNoRow) {
    rows_[entry.nextSame].previousSame = entry.previousSame;
  }
  entry.previousSame = kNoRow;
  entry.nextSame = kNoRow;
  entry.flags &= static_cast<std::uint8_t>(~kHasAddress);
  if (--group->second.count == 0) {
    // Gone with its last row, so a device that keeps changing its address grows nothing here.
    groups_.erase(group);
  } else if (group->second.count == 1) {
    touch(touched, group->second.head);
  }
}

std::optional<Ipv4Address> AnswerOrigins::address(std::size_t row) const {
  const Entry &entry = rows_.at(row);
  if ((entry.flags & kHasAddress) == 0) {
    return std::nullopt;
  }
  return entry.address;
}

std::size_t AnswerOrigins::rowsSharingAddress(std::size_t row) const {
  const Entry &entry = rows_.at(row);
  if ((entry.flags & kHasAddress) == 0) {
    return 0;
  }
  return groups_.at(entry.address).count;
}

std::optional<std::size_t> AnswerOrigins::otherRowWithAddress(std::size_t row) const {
  const Entry &entry = rows_.at(row);
  if ((entry.flags & kHasAddress) == 0) {
    return std::nullopt;
  }
  const std::uint32_t head = groups_.at(entry.address).head;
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
  const bool listsFirst = (entry.flags & kHasAddress) != 0 && entry.address == entry.firstAddress;
  return listsFirst ? entry.otherAddress : entry.firstAddress;
}

} // namespace vostrel
