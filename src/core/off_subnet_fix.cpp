// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/off_subnet_fix.hpp"

#include <algorithm>
#include <array>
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

// The networks whose addresses no public host holds: a bench's boards live there. Adding any
// other network to a card would send this computer's traffic for those public hosts (a DNS
// server, say) to the board's link, where the board may answer for them.
[[nodiscard]] bool isPrivateOrLinkLocal(Ipv4Address address) noexcept {
  constexpr std::array<Ipv4Network, 4> kBenchNetworks{
      {{0x0A00'0000u, 8}, {0xAC10'0000u, 12}, {0xC0A8'0000u, 16}, kLinkLocal}};
  return std::any_of(kBenchNetworks.begin(), kBenchNetworks.end(),
                     [&](const Ipv4Network &network) { return network.contains(address); });
}

// Whether every output writes `text` as it is: the console's escaping changes a backslash and
// everything beyond printable ASCII, so a command holding one would be shown or copied as
// another command.
[[nodiscard]] bool writtenAsIs(std::string_view text) noexcept {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; });
}

// A word that a POSIX shell reads back as `name` (printable ASCII without a backslash): as it
// is when it holds only characters no shell treats specially, else in single quotes, each '
// written as '"'"' (which, unlike '\'', adds no backslash).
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
    word += c == '\'' ? std::string_view("'\"'\"'") : std::string_view(&c, 1);
  }
  word += '\'';
  return word;
}

// Whether `name` (printable ASCII without a backslash) stays one literal argument inside double
// quotes both in Command Prompt and in PowerShell: neither expands %...%, !...!, $... or `, and
// no double quote may occur.
[[nodiscard]] bool quotesSafelyForWindows(std::string_view name) {
  return !name.empty() && name.find_first_of("\"%!$`") == std::string_view::npos;
}

[[nodiscard]] std::optional<std::string>
addressCommand(const LinkNetworks &link, const Ipv4Network &offer, FixPlatform platform) {
  const std::string address = formatIpv4(offer.address);
  const std::string mask = formatIpv4(offer.mask());
  const bool nameAsIs = writtenAsIs(link.name);
  switch (platform) {
  case FixPlatform::Linux:
    if (!nameAsIs) {
      return std::nullopt;
    }
    return "sudo ip address add " + offer.addressText() + " dev " + posixShellWord(link.name);
  case FixPlatform::MacOs:
    if (!nameAsIs) {
      return std::nullopt;
    }
    // Without "netmask" ifconfig would read the mask as the far end of a point-to-point link.
    return "sudo ifconfig " + posixShellWord(link.name) + " alias " + address + " netmask " + mask;
  case FixPlatform::Windows:
    // netsh takes the interface's index where its name cannot be quoted safely.
    if (nameAsIs && quotesSafelyForWindows(link.name)) {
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

// "10.0.0.0/24" or "169.254.0.0/16 or 10.9.0.0/16".
[[nodiscard]] std::string networksText(const std::vector<Ipv4Network> &networks) {
  std::string text;
  for (const Ipv4Network &network : networks) {
    text += (text.empty() ? "" : " or ") + network.networkText();
  }
  return text;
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
  if (!isPrivateOrLinkLocal(board)) {
    const std::string instead = answeredOn.networks.empty()
                                    ? std::string("a private address")
                                    : "an address in " + networksText(answeredOn.networks);
    return {OffSubnetFix::Kind::Advice,
            {},
            "The board claims the public address " + formatIpv4(board) + ": give it " + instead +
                " instead."};
  }
  const std::optional<Ipv4Address> offered =
      freeAddress(offeredBlock(board), board, listedAddresses);
  if (!offered) {
    return {};
  }
  const Ipv4Network offer{*offered, network.prefixLength};
  std::optional<std::string> command = addressCommand(answeredOn, offer, platform);
  if (!command || !writtenAsIs(*command)) {
    return {OffSubnetFix::Kind::Advice,
            {},
            "To reach it from this computer, give " + answeredOn.name + " an address in " +
                network.networkText() + ", such as " + offer.addressText() + "."};
  }
  std::string sentence = "To reach it from this computer: " + *command;
  return {OffSubnetFix::Kind::Command, std::move(*command), std::move(sentence)};
}

} // namespace vostrel
