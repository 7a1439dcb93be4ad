// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/vendor_registry.hpp"

#include "core/csv_records.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace vostrel {
namespace {

// Turns the vendor list files of a directory into three sorted prefix tables and answers MAC
// lookups from them. Loading passes each line through a builder, which checks the digits, stores
// the name and files the prefix by its digit count; building then sorts the tables and hands them
// over with the name arena. A lookup parses the MAC to a 48-bit number, answers group and local
// addresses with fixed notes, and otherwise searches from the longest prefix to the shortest.
// Table entries are offsets into the arena, so the two must stay together.
constexpr std::string_view kGroupAddress = "Group address (not registered)";
constexpr std::string_view kLocalAddress = "Locally administered address (not registered)";

// The lists by their file names without extension; the 36-bit ones first, so that MA-S wins
// over IAB should both ever hold the same prefix.
constexpr std::array<std::string_view, 4> kLists{"oui36", "iab", "mam", "oui"};

[[nodiscard]] int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The value of a run of hex digits (at most 16), or nothing when anything else is in it.
[[nodiscard]] std::optional<std::uint64_t> parseHex(std::string_view digits) noexcept {
  // An empty run is refused because it would otherwise read as 0, and 16 digits are the most that
  // 64 bits hold without losing the top ones.
  if (digits.empty() || digits.size() > 16) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = hexValue(c);
    if (digit < 0) {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

[[nodiscard]] std::string_view trim(std::string_view text) noexcept {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// An empty file gives an empty string, not nothing, so callers can tell it from one that cannot be
// opened.
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    return std::nullopt;
  }
  return text;
}

} // namespace

// Collects assignments, storing each distinct name once, then sorts them into the tables.
class VendorRegistry::Builder {
public:
  // `digits`: the assignment in hex, 6, 7 or 9 digits for 24, 28 or 36 bits.
  void add(std::string_view digits, std::string_view name) {
    // Trimming comes first because the digit count picks the table: "002272" has the value 0x2272,
    // and only its six digits show that it is a 24-bit prefix.
    digits = trim(digits);
    name = trim(name);
    const std::optional<std::uint64_t> prefix = parseHex(digits);
    if (name.empty() || !prefix ||
        (digits.size() != 6 && digits.size() != 7 && digits.size() != 9)) {
      return;
    }
    // The name is stored only once the assignment has passed, so a refused line leaves nothing in
    // the arena.
    const std::optional<std::uint32_t> offset = nameOffset(name);
    if (!offset) {
      return;
    }
    if (digits.size() == 6) {
      bits24_.emplace_back(static_cast<std::uint32_t>(*prefix), *offset);
    } else if (digits.size() == 7) {
      bits28_.emplace_back(static_cast<std::uint32_t>(*prefix), *offset);
    } else {
      bits36_.emplace_back(*prefix, *offset);
    }
  }

  void addCsv(std::string_view text) {
    // Registry, Assignment, Organization Name, Organization Address; the header row's
    // "Assignment" is not hex, so it drops out like any other line without an assignment.
    forEachCsvRecord(text, [this](const std::vector<std::string> &fields, int) {
      if (fields.size() >= 3) {
        add(fields[1], fields[2]);
      }
    });
  }

  // The text form: "00-22-72 (hex) Name" then "002272 (base 16) Name" for MA-L; the others give
  // the 24-bit block in the "(hex)" line and the range within it in the "(base 16)" line, such as
  // "900000-9FFFFF" for a 28-bit and "F2F000-F2FFFF" for a 36-bit assignment.
  void addText(std::string_view text) {
    // The block of the latest "(hex)" line, without dashes, kept across lines for the ranges that
    // follow it.
    std::string block;
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      const std::string_view line = text.substr(0, end);
      // A last line without a line feed has end equal to the size; the clamp then empties the text
      // and ends the loop.
      text.remove_prefix(std::min(end + 1, text.size()));

      if (const auto hex = line.find("(hex)"); hex != std::string_view::npos) {
        block.clear();
        for (const char c : trim(line.substr(0, hex))) {
          if (c != '-') {
            block.push_back(c);
          }
        }
        continue;
      }
      const auto base16 = line.find("(base 16)");
      if (base16 == std::string_view::npos) {
        continue;
      }
      const std::string_view range = trim(line.substr(0, base16));
      const std::string_view name = line.substr(base16 + 9);
      const auto dash = range.find('-');
      if (dash == std::string_view::npos) {
        add(range, name);
        continue;
      }
      const std::string_view low = range.substr(0, dash);
      const std::string_view high = range.substr(dash + 1);
      // All three must be six characters: the loop below indexes both ends of the range up to 6,
      // and the digit count of the result decides its table.
      if (block.size() != 6 || low.size() != 6 || high.size() != 6) {
        continue;
      }
      // The digits that both ends share extend the block. "900000" and "9FFFFF" share one, giving
      // 6 + 1 = 7 digits or 28 bits; "F2F000" and "F2FFFF" share three, giving 9 digits or 36
      // bits. Lengths that fit no table are dropped by add.
      std::size_t common = 0;
      while (common < 6 && low[common] == high[common]) {
        ++common;
      }
      add(block + std::string(low.substr(0, common)), name);
    }
  }

  // Uses the builder up, since the arena is moved out. The offsets in the tables stay right
  // because they count from the arena's start and do not point into memory.
  [[nodiscard]] VendorRegistry build() && {
    VendorRegistry registry;
    fill(registry.bits24_, bits24_);
    fill(registry.bits28_, bits28_);
    fill(registry.bits36_, bits36_);
    arena_.shrink_to_fit();
    registry.arena_ = std::move(arena_);
    return registry;
  }

private:
  template <class Prefix> using Pairs = std::vector<std::pair<Prefix, std::uint32_t>>;

  [[nodiscard]] std::optional<std::uint32_t> nameOffset(std::string_view name) {
    const auto known = offsets_.find(std::string(name));
    if (known != offsets_.end()) {
      return known->second;
    }
    // Offsets are 32 bits; the real lists take about a megabyte.
    if (arena_.size() + name.size() + 1 > std::numeric_limits<std::uint32_t>::max()) {
      return std::nullopt;
    }
    const auto offset = static_cast<std::uint32_t>(arena_.size());
    arena_.append(name);
    // The NUL marks where the name ends; nameAt has no other length to go by.
    arena_.push_back('\0');
    offsets_.emplace(std::string(name), offset);
    return offset;
  }

  // Sorted by prefix; of equal prefixes the first added stays.
  template <class Prefix> static void fill(Table<Prefix> &table, Pairs<Prefix> &pairs) {
    // The sort must be stable: equal prefixes keep the order in which they were added, and unique
    // keeps the first of them, which is how the order of the lists decides who wins.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const auto &a, const auto &b) { return a.first == b.first; }),
                pairs.end());
    table.prefixes.reserve(pairs.size());
    table.names.reserve(pairs.size());
    for (const auto &[prefix, name] : pairs) {
      table.prefixes.push_back(prefix);
      table.names.push_back(name);
    }
  }

  Pairs<std::uint32_t> bits24_;
  Pairs<std::uint32_t> bits28_;
  // 36 bits do not fit the 32-bit type of the other two tables.
  Pairs<std::uint64_t> bits36_;
  std::string arena_;
  std::unordered_map<std::string, std::uint32_t> offsets_;
};

VendorRegistry VendorRegistry::load(const std::filesystem::path &directory) {
  Builder builder;
  for (const std::string_view list : kLists) {
    const std::filesystem::path csv = directory / (std::string(list) + ".csv");
    // The text form is tried only when the CSV cannot be read; a CSV that is read but holds no
    // assignment still rules it out.
    if (const std::optional<std::string> text = readFile(csv)) {
      builder.addCsv(*text);
    } else if (const std::optional<std::string> legacy =
                   readFile(directory / (std::string(list) + ".txt"))) {
      builder.addText(*legacy);
    }
  }
  return std::move(builder).build();
}

std::optional<std::uint64_t> VendorRegistry::parseMac(std::string_view mac) noexcept {
  if (mac.size() == 12) {
    return parseHex(mac);
  }
  // The length is tested first, so that reading the third character stays in range.
  if (mac.size() != 17 || (mac[2] != ':' && mac[2] != '-')) {
    return std::nullopt;
  }
  std::string digits;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    // Positions 2, 5, 8, 11 and 14 hold separators, and each must equal the first, so a mix of ':'
    // and '-' is refused.
    if (i % 3 == 2) {
      if (mac[i] != mac[2]) {
        return std::nullopt;
      }
    } else {
      digits.push_back(mac[i]);
    }
  }
  return parseHex(digits);
}

std::optional<std::string> VendorRegistry::lookup(std::string_view mac) const {
  // An empty registry answers nothing at all, not even the notes for group and local addresses.
  if (empty()) {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> address = parseMac(mac);
  if (!address) {
    return std::nullopt;
  }
  const auto firstOctet = static_cast<unsigned>(*address >> 40);
  // The group bit is tested before the local one, so FF:FF:FF:FF:FF:FF, which has both set, gets
  // the group note.
  if ((firstOctet & 0x01u) != 0) {
    return std::string(kGroupAddress);
  }
  if ((firstOctet & 0x02u) != 0) {
    return std::string(kLocalAddress);
  }
  // Each shift keeps the top 36, 28 or 24 of the 48 bits: 00:22:72:AB:CD:EF is looked up as
  // 0x002272ABC, then 0x002272A, then 0x002272. Asking in another order would let a block's owner
  // hide the holder of a range within it.
  std::optional<std::string_view> name = find(bits36_, *address >> 12);
  if (!name) {
    name = find(bits28_, static_cast<std::uint32_t>(*address >> 20));
  }
  if (!name) {
    name = find(bits24_, static_cast<std::uint32_t>(*address >> 24));
  }
  if (!name) {
    return std::nullopt;
  }
  // Copied, because the view points into the arena and the caller may outlive the registry.
  return std::string(*name);
}

template <class Prefix>
std::optional<std::string_view> VendorRegistry::find(const Table<Prefix> &table,
                                                     Prefix prefix) const noexcept {
  // The binary search relies on the ascending order that fill leaves. It stops at the first prefix
  // not below the wanted one, so equality must still be checked, after the end.
  const auto at = std::lower_bound(table.prefixes.begin(), table.prefixes.end(), prefix);
  if (at == table.prefixes.end() || *at != prefix) {
    return std::nullopt;
  }
  return nameAt(table.names[static_cast<std::size_t>(at - table.prefixes.begin())]);
}

std::string_view VendorRegistry::nameAt(std::uint32_t offset) const noexcept {
  return std::string_view(arena_.c_str() + offset);
}

std::size_t VendorRegistry::size() const noexcept {
  return bits24_.prefixes.size() + bits28_.prefixes.size() + bits36_.prefixes.size();
}

std::size_t VendorRegistry::memoryBytes() const noexcept {
  const auto tableBytes = [](const auto &table) {
    // Capacity counts, not size, since reserved room takes heap too. The sizeof operand is not
    // evaluated, so front() is fine on an empty table.
    return table.prefixes.capacity() * sizeof(table.prefixes.front()) +
           table.names.capacity() * sizeof(std::uint32_t);
  };
  return tableBytes(bits24_) + tableBytes(bits28_) + tableBytes(bits36_) + arena_.capacity();
}

} // namespace vostrel
