// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ipv4_network.hpp"

#include <span>
#include <string>
#include <vector>

namespace vostrel {

// The systems whose command for adding an address the fix can give.
enum class FixPlatform { Linux, Windows, MacOs };

// A local link as the fix needs it: its name as the system gives it (UTF-8), the system's index
// of it (0 when not known) and its IPv4 networks.
struct LinkNetworks {
  std::string name;
  int index = 0;
  std::vector<Ipv4Network> networks;
};

// What helps a board whose address lies outside every network of the link it answered on.
struct OffSubnetFix {
  enum class Kind {
    // `command` adds an address in the board's network to that link.
    Command,
    // The board's network is on another link already: a command would break that link.
    Conflict,
    // What to do, said without a command: the board claims a public address (adding its network
    // here would send this computer's traffic for it to the board's link), or no command can
    // name the link so that it runs exactly as shown.
    Advice,
    // Nothing to offer: the board is not off its link, its address cannot be a host's, or every
    // address of its network is taken.
    None,
  };

  Kind kind = Kind::None;
  // The command to paste into a terminal, for "Copy Fix Command"; empty unless Kind::Command.
  // It holds printable ASCII other than the backslash only, which every output (console, CSV,
  // JSON, clipboard) writes unchanged, so what a user copies from any of them runs as shown.
  std::string command;
  // One sentence that follows the off-subnet mark: "To reach it from this computer: <command>"
  // (the command ends it), "10.99.0.0/24 is already on eth0: unplug one of the two, or give the
  // board another address." or an Advice; empty for Kind::None.
  std::string sentence;
};

// The /24 (its first address) whose hosts the fix offers to a board at `board`: a listed device
// outside it can never take the address offered.
[[nodiscard]] Ipv4Address offeredBlock(Ipv4Address board) noexcept;

// The fix for the board at `board` that answered on `answeredOn`, given the computer's other
// links (one named as `answeredOn` is passed over; links that are down count too) and the
// addresses of the listed devices. A command is offered for a board in a private network (10/8,
// 172.16/12, 192.168/16) or link-local (169.254/16) only. The address offered lies in the board's
// /24, host part .254, else .253 and downwards, never the board's own nor a listed device's; for
// a link-local board it is 169.254.254.254 and downwards in that /24, with the /16 prefix. Names
// go into the command quoted for the shell it is pasted into; a name that no command can carry
// as shown (beyond printable ASCII, or with a backslash) gets the Advice of which network to add
// to which link instead, unless Windows can name the link by its index.
[[nodiscard]] OffSubnetFix offSubnetFix(Ipv4Address board, const LinkNetworks &answeredOn,
                                        std::span<const LinkNetworks> otherLinks,
                                        std::span<const Ipv4Address> listedAddresses,
                                        FixPlatform platform);

} // namespace vostrel
