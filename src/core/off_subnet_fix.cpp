// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/off_subnet_fix.hpp"

#include <algorithm>
#include <bitset>
#include <optional>
#include <string_view>

namespace vostrel {
namespace {

constexpr Ipv4Network kLinkLocal{0xA9FE'0000u, 16}; // 169.254.0.0/16
// Link-local hosts are offered from 169.254.254.x: 169.254.0.x and 169.254.255.x are reserved.
constexpr Ipv4Address kLinkLocalOfferedBlock = 0xA9FE'FE00u;

// The network a board's address is taken to be in: the /24 around it, or all of link-local.
[[nodiscard]] Ipv4Network boardNetwork(Ipv4Address board) noexcept {
  if (kLinkLocal.contains(board)) {
    return kLinkLocal;
  }
  return Ipv4Network{board & 0xFFFF'FF00u, 24};
}

// No host can be reached at these: "this network" (0/8), loopback (127/8), multicast and the
// reserved block up to the broadcast address (224/3).
[[nodiscard]] bool isHostAddress(Ipv4Address address) noexcept {
  const auto first = address >> 24;
  return first != 0 && first != 127 && first < 224;
}

[[nodiscard]] bool overlaps(const Ipv4Network &a, const Ipv4Network &b) noexcept {
  return Ipv4Network{a.address, std::min(a.prefixLength, b.prefixLength)}.contains(b.address);
}

// .254 downwards to .1 in the /24 that the offer comes from, skipping the taken hosts.
[[nodiscard]] std::optional<Ipv4Address> freeAddress(Ipv4Address block, Ipv4Address board,
                                                     std::span<const Ipv4Address> listed) {
  std::bitset<256> taken;
  const auto mark = [&](Ipv4Address address) {
    if ((address & 0xFFFF'FF00u) == block) {
      taken.set(address & 0xFFu);
    }
  };
  mark(board);
  std::for_each(listed.begin(), listed.end(), mark);
  for (Ipv4Address host = 254; host >= 1; --host) {
    if (!taken.test(host)) {
      return block | host;
    }
  }
  return std::nullopt;
}

// A word that a POSIX shell reads back as `name`, whatever its bytes: as it is when it holds
// only characters no shell treats specially, else in single quotes, each ' written as '\''.
[[nodiscard]] std::string posixShellWord(std::string_view name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("._-+:@%/=,").find(c) != std::string_view::npos;
  });
  if (plain) {
    return std::string(name);
  }
  std::string word = "'";
  for (const char c : name) {
    word += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
  }
  word += '\'';
  return word;
}

// Whether `name` stays one literal argument inside double quotes both in Command Prompt and in
// PowerShell: neither expands %...%, !...!, $... or `, and no double quote (PowerShell also ends
// a string at the typographic ones, U+201C to U+201E) or control character may occur.
[[nodiscard]] bool quotesSafelyForWindows(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F ||
        std::string_view("\"%!$`").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
    // U+201C..U+201E are E2 80 9C..9E in UTF-8.
    if (c == 0xE2 && i + 2 < name.size() && static_cast<unsigned char>(name[i + 1]) == 0x80) {
      const auto last = static_cast<unsigned char>(name[i + 2]);
      if (last >= 0x9C && last <= 0x9E) {
        return false;
      }
    }
  }
  return true;
}

[[nodiscard]] std::optional<std::string>
addressCommand(const LinkNetworks &link, const Ipv4Network &offer, FixPlatform platform) {
  const std::string address = formatIpv4(offer.address);
  const std::string mask = formatIpv4(offer.mask());
  switch (platform) {
  case FixPlatform::Linux:
    return "sudo ip address add " + offer.addressText() + " dev " + posixShellWord(link.name);
  case FixPlatform::MacOs:
    // Without "netmask" ifconfig would read the mask as the far end of a point-to-point link.
    return "sudo ifconfig " + posixShellWord(link.name) + " alias " + address + " netmask " + mask;
  case FixPlatform::Windows:
    // netsh takes the interface's index where its name cannot be quoted safely.
    if (quotesSafelyForWindows(link.name)) {
      return "netsh interface ipv4 add address \"" + link.name + "\" " + address + ' ' + mask;
    }
    if (link.index > 0) {
      return "netsh interface ipv4 add address " + std::to_string(link.index) + ' ' + address +
             ' ' + mask;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

} // namespace

Ipv4Address offeredBlock(Ipv4Address board) noexcept {
  const Ipv4Network network = boardNetwork(board);
  return network == kLinkLocal ? kLinkLocalOfferedBlock : network.address & 0xFFFF'FF00u;
}

OffSubnetFix offSubnetFix(Ipv4Address board, const LinkNetworks &answeredOn,
                          std::span<const LinkNetworks> otherLinks,
                          std::span<const Ipv4Address> listedAddresses, FixPlatform platform) {
  const bool onItsLink = std::any_of(answeredOn.networks.begin(), answeredOn.networks.end(),
                                     [&](const Ipv4Network &own) { return own.contains(board); });
  if (onItsLink || !isHostAddress(board)) {
    return {};
  }
  const Ipv4Network network = boardNetwork(board);
  for (const LinkNetworks &other : otherLinks) {
    if (other.name == answeredOn.name) {
      continue;
    }
    const bool holdsIt =
        std::any_of(other.networks.begin(), other.networks.end(),
                    [&](const Ipv4Network &own) { return overlaps(own, network); });
    if (holdsIt) {
      return {OffSubnetFix::Kind::Conflict,
              {},
              network.networkText() + " is already on " + other.name +
                  ": unplug one of the two, or give the board another address."};
    }
  }
  const std::optional<Ipv4Address> offered =
      freeAddress(offeredBlock(board), board, listedAddresses);
  if (!offered) {
    return {};
  }
  std::optional<std::string> command =
      addressCommand(answeredOn, Ipv4Network{*offered, network.prefixLength}, platform);
  if (!command) {
    return {};
  }
  std::string sentence = "To reach it from this computer: " + *command;
  return {OffSubnetFix::Kind::Command, std::move(*command), std::move(sentence)};
}

} // namespace vostrel
