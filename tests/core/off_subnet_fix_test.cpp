// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/off_subnet_fix.hpp"

#include "core/console_text.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace vostrel {
namespace {

// Checks what is offered when a board answers on a link whose networks do not hold its address.
// offSubnetFix weighs the board, its link, the other links, the listed addresses and the platform,
// and the kind it returns says whether there is a command to paste, a conflict with another link,
// advice in words or nothing to say. Tables fix the exact texts for commands, refusals and names
// that no command can carry. The last tests tie a command to its use: the console must show it
// unchanged, and a POSIX shell must read the link's name back from it.
constexpr Ipv4Address ip(unsigned a, unsigned b, unsigned c, unsigned d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// Listed devices at 10.99.0.first to 10.99.0.last.
std::vector<Ipv4Address> listedHosts(unsigned first, unsigned last) {
  std::vector<Ipv4Address> listed;
  // Both ends are included. The counter is a plain unsigned and not an octet, so a last of 255
  // ends the loop instead of wrapping to 0.
  for (unsigned host = first; host <= last; ++host) {
    listed.push_back(ip(10, 99, 0, host));
  }
  return listed;
}

// The link the boards answer on: an ordinary office network.
LinkNetworks officeLink(std::string name = "eth1", int index = 3) {
  return {std::move(name), index, {Ipv4Network{ip(192, 168, 1, 10), 24}}};
}

// A board for which a command exists. The addresses in listed are taken by other devices and must
// not be offered; the row's command is compared character by character.
struct CommandCase {
  std::string name;
  FixPlatform platform;
  Ipv4Address board;
  LinkNetworks link;
  std::vector<Ipv4Address> listed;
  std::string command;
};

// gtest finds this by the argument's namespace and prints the name instead of the bytes of the
// row.
void PrintTo(const CommandCase &row, std::ostream *out) {
  *out << row.name;
}

class FixCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(FixCommand, addsAFreeAddressOfTheBoardsNetworkToItsLink) {
  const CommandCase &row = GetParam();
  // The other links are left empty, so no row here can end in a conflict.
  const OffSubnetFix fix = offSubnetFix(row.board, row.link, {}, row.listed, row.platform);
  EXPECT_EQ(fix.kind, OffSubnetFix::Kind::Command);
  EXPECT_EQ(fix.command, row.command);
  // The sentence has to hold the very command of the field above, so that text read and text
  // copied cannot differ.
  EXPECT_EQ(fix.sentence, "To reach it from this computer: " + row.command);
}

constexpr auto kLinux = FixPlatform::Linux;
constexpr auto kWindows = FixPlatform::Windows;
constexpr auto kMac = FixPlatform::MacOs;

INSTANTIATE_TEST_SUITE_P(
    Platforms, FixCommand,
    testing::Values(
        CommandCase{"linuxOffersHostDot254WithTheBoardsPrefix",
                    kLinux,
                    ip(10, 99, 0, 7),
                    officeLink(),
                    {},
                    "sudo ip address add 10.99.0.254/24 dev eth1"},
        CommandCase{"windowsQuotesTheNameAndGivesTheMask",
                    kWindows,
                    ip(10, 99, 0, 7),
                    officeLink("Ethernet 2"),
                    {},
                    "netsh interface ipv4 add address \"Ethernet 2\" 10.99.0.254 255.255.255.0"},
        CommandCase{"macGivesTheMaskAfterItsKeyword",
                    kMac,
                    ip(10, 99, 0, 7),
                    officeLink("en0"),
                    {},
                    "sudo ifconfig en0 alias 10.99.0.254 netmask 255.255.255.0"},
        CommandCase{"boardAtDot254GetsDot253",
                    kLinux,
                    ip(10, 99, 0, 254),
                    officeLink(),
                    {},
                    "sudo ip address add 10.99.0.253/24 dev eth1"},
        CommandCase{"listedDevicesOfTheNetworkAreSkippedOthersNot",
                    kLinux,
                    ip(10, 99, 0, 7),
                    officeLink(),
                    {ip(10, 99, 0, 254), ip(10, 99, 0, 253), ip(10, 98, 0, 252)},
                    "sudo ip address add 10.99.0.252/24 dev eth1"},
        CommandCase{"onlyDot1LeftIsOffered", kLinux, ip(10, 99, 0, 2), officeLink(),
                    listedHosts(3, 255), "sudo ip address add 10.99.0.1/24 dev eth1"},
        CommandCase{"linkLocalBoardGetsTheWholeSixteenBitNetwork",
                    kLinux,
                    ip(169, 254, 7, 9),
                    officeLink(),
                    {},
                    "sudo ip address add 169.254.254.254/16 dev eth1"},
        CommandCase{"linkLocalOnWindowsHasTheSixteenBitMask",
                    kWindows,
                    ip(169, 254, 7, 9),
                    officeLink("Wi-Fi"),
                    {},
                    "netsh interface ipv4 add address \"Wi-Fi\" 169.254.254.254 255.255.0.0"},
        CommandCase{"linkLocalOnMacHasTheSixteenBitMask",
                    kMac,
                    ip(169, 254, 7, 9),
                    officeLink("en0"),
                    {},
                    "sudo ifconfig en0 alias 169.254.254.254 netmask 255.255.0.0"},
        CommandCase{"linkLocalStepsDownInItsOwnBlockPastBoardAndListed",
                    kLinux,
                    ip(169, 254, 254, 254),
                    officeLink(),
                    {ip(169, 254, 254, 253)},
                    "sudo ip address add 169.254.254.252/16 dev eth1"},
        CommandCase{"linkLocalBoardInTheLowBlockIsStillOfferedDot254Dot254",
                    kLinux,
                    ip(169, 254, 0, 5),
                    officeLink(),
                    {ip(169, 254, 0, 254)},
                    "sudo ip address add 169.254.254.254/16 dev eth1"},
        CommandCase{"shellWordsInAPosixNameAreQuoted",
                    kLinux,
                    ip(10, 99, 0, 7),
                    officeLink("eth0;reboot"),
                    {},
                    "sudo ip address add 10.99.0.254/24 dev 'eth0;reboot'"},
        CommandCase{"aQuoteInAPosixNameIsClosedQuotedAndReopenedWithoutABackslash",
                    kMac,
                    ip(10, 99, 0, 7),
                    officeLink("bob's"),
                    {},
                    "sudo ifconfig 'bob'\"'\"'s' alias 10.99.0.254 netmask 255.255.255.0"},
        CommandCase{"privateNetworkAtTheTopOf172Dot16Slash12",
                    kLinux,
                    ip(172, 31, 255, 7),
                    officeLink(),
                    {},
                    "sudo ip address add 172.31.255.254/24 dev eth1"},
        CommandCase{"windowsNameThatCmdWouldExpandIsGivenByIndex",
                    kWindows,
                    ip(10, 99, 0, 7),
                    officeLink("LAN %PATH%", 12),
                    {},
                    "netsh interface ipv4 add address 12 10.99.0.254 255.255.255.0"},
        CommandCase{"windowsNameWithATypographicQuoteIsGivenByIndex",
                    kWindows,
                    ip(10, 99, 0, 7),
                    officeLink("LAN \u201Cbench\u201D", 7),
                    {},
                    "netsh interface ipv4 add address 7 10.99.0.254 255.255.255.0"},
        CommandCase{"windowsNameBeyondAsciiIsGivenByIndex",
                    kWindows,
                    ip(10, 99, 0, 7),
                    officeLink("Ethernet (Prüfstand) #2", 5),
                    {},
                    "netsh interface ipv4 add address 5 10.99.0.254 255.255.255.0"},
        CommandCase{"windowsNameWithABackslashIsGivenByIndex",
                    kWindows,
                    ip(10, 99, 0, 7),
                    officeLink("a\\b", 6),
                    {},
                    "netsh interface ipv4 add address 6 10.99.0.254 255.255.255.0"},
        CommandCase{"windowsPlainNameWithPunctuationIsQuoted",
                    kWindows,
                    ip(10, 99, 0, 7),
                    officeLink("LAN (bench) #2", 5),
                    {},
                    "netsh interface ipv4 add address \"LAN (bench) #2\" 10.99.0.254 "
                    "255.255.255.0"}),
    rowName<CommandCase>);

// A board for which no command may appear. others are the computer's remaining links, searched for
// a network that overlaps the board's; sentence is the exact text expected, empty where nothing is
// said.
struct NoCommandCase {
  std::string name;
  Ipv4Address board;
  LinkNetworks link;
  std::vector<LinkNetworks> others;
  std::vector<Ipv4Address> listed;
  OffSubnetFix::Kind kind;
  std::string sentence;
};

void PrintTo(const NoCommandCase &row, std::ostream *out) {
  *out << row.name;
}

class NoFixCommand : public testing::TestWithParam<NoCommandCase> {};

TEST_P(NoFixCommand, saysWhyOrNothing) {
  const NoCommandCase &row = GetParam();
  // These refusals rest on addresses and networks and not on how a command is written, so kind and
  // sentence must be the same on each platform.
  for (const FixPlatform platform : {kLinux, kWindows, kMac}) {
    const OffSubnetFix fix = offSubnetFix(row.board, row.link, row.others, row.listed, platform);
    EXPECT_EQ(fix.kind, row.kind);
    EXPECT_EQ(fix.command, "");
    EXPECT_EQ(fix.sentence, row.sentence);
  }
}

// Shared by three rows in which eth0 holds a /24, a /8 and a /25. The text names the board's own
// /24 each time, not the network found on eth0.
const std::string kAlreadyOnEth0 =
    "10.99.0.0/24 is already on eth0: unplug one of the two, or give the board another address.";

INSTANTIATE_TEST_SUITE_P(
    Refusals, NoFixCommand,
    testing::Values(
        NoCommandCase{"boardsNetworkOnAnotherLink",
                      ip(10, 99, 0, 7),
                      officeLink(),
                      {{"eth0", 2, {Ipv4Network{ip(10, 99, 0, 1), 24}}}},
                      {},
                      OffSubnetFix::Kind::Conflict,
                      kAlreadyOnEth0},
        NoCommandCase{"anotherLinksWiderNetworkHoldsTheBoards",
                      ip(10, 99, 0, 7),
                      officeLink(),
                      {{"wlan0", 4, {Ipv4Network{ip(172, 16, 0, 1), 12}}},
                       {"eth0", 2, {Ipv4Network{ip(10, 1, 2, 3), 8}}}},
                      {},
                      OffSubnetFix::Kind::Conflict,
                      kAlreadyOnEth0},
        NoCommandCase{"anotherLinksNarrowerNetworkLiesInTheBoards",
                      ip(10, 99, 0, 7),
                      officeLink(),
                      {{"eth0", 2, {Ipv4Network{ip(10, 99, 0, 130), 25}}}},
                      {},
                      OffSubnetFix::Kind::Conflict,
                      kAlreadyOnEth0},
        NoCommandCase{"linkLocalOnAnotherLink",
                      ip(169, 254, 7, 9),
                      officeLink(),
                      {{"wlan0", 4, {Ipv4Network{ip(169, 254, 200, 3), 16}}}},
                      {},
                      OffSubnetFix::Kind::Conflict,
                      "169.254.0.0/16 is already on wlan0: unplug one of the two, or give the "
                      "board another address."},
        NoCommandCase{"boardOnItsOwnLinkNeedsNothing",
                      ip(192, 168, 1, 77),
                      officeLink(),
                      {},
                      {},
                      OffSubnetFix::Kind::None,
                      ""},
        NoCommandCase{"everyAddressOfTheNetworkTaken",
                      ip(10, 99, 0, 1),
                      officeLink(),
                      {},
                      listedHosts(2, 254),
                      OffSubnetFix::Kind::None,
                      ""},
        NoCommandCase{"multicastIsNoBoardsAddress",
                      ip(224, 0, 0, 5),
                      officeLink(),
                      {},
                      {},
                      OffSubnetFix::Kind::None,
                      ""},
        NoCommandCase{"loopbackIsNoBoardsAddress",
                      ip(127, 0, 0, 2),
                      officeLink(),
                      {},
                      {},
                      OffSubnetFix::Kind::None,
                      ""},
        NoCommandCase{
            "zeroIsNoBoardsAddress", 0, officeLink(), {}, {}, OffSubnetFix::Kind::None, ""},
        NoCommandCase{"publicDnsServerAddressGetsNoCommand",
                      ip(8, 8, 8, 8),
                      officeLink(),
                      {},
                      {},
                      OffSubnetFix::Kind::Advice,
                      "The board claims the public address 8.8.8.8: give it an address in "
                      "192.168.1.0/24 instead."},
        NoCommandCase{"justAbove172Dot16Slash12IsPublic",
                      ip(172, 32, 5, 10),
                      officeLink(),
                      {},
                      {},
                      OffSubnetFix::Kind::Advice,
                      "The board claims the public address 172.32.5.10: give it an address in "
                      "192.168.1.0/24 instead."},
        NoCommandCase{
            "justBelow172Dot16Slash12IsPublic",
            ip(172, 15, 255, 1),
            {"usb0", 4, {Ipv4Network{ip(10, 9, 0, 1), 16}, Ipv4Network{ip(10, 8, 0, 1), 24}}},
            {},
            {},
            OffSubnetFix::Kind::Advice,
            "The board claims the public address 172.15.255.1: give it an address in "
            "10.9.0.0/16 or 10.8.0.0/24 instead."},
        NoCommandCase{"neighboursOf192Dot168AndLinkLocalArePublic",
                      ip(192, 169, 0, 1),
                      {"eth9", 9, {}},
                      {},
                      {},
                      OffSubnetFix::Kind::Advice,
                      "The board claims the public address 192.169.0.1: give it a private address "
                      "instead."},
        NoCommandCase{"publicNetworkOnAnotherLinkIsStillAConflict",
                      ip(1, 1, 1, 1),
                      officeLink(),
                      {{"wan0", 2, {Ipv4Network{ip(1, 1, 1, 2), 24}}}},
                      {},
                      OffSubnetFix::Kind::Conflict,
                      "1.1.1.0/24 is already on wan0: unplug one of the two, or give the board "
                      "another address."}),
    rowName<NoCommandCase>);

TEST(OffSubnetFix, neighbourNetworksAndTheAnsweringLinkItselfAreNoConflict) {
  const std::vector<LinkNetworks> others = {
      {"eth0", 2, {Ipv4Network{ip(10, 99, 1, 1), 24}, Ipv4Network{ip(10, 98, 255, 1), 24}}},
      {"eth1", 3, {Ipv4Network{ip(10, 99, 0, 1), 25}}}};
  const OffSubnetFix fix = offSubnetFix(ip(10, 99, 0, 200), officeLink(), others, {}, kLinux);
  EXPECT_EQ(fix.kind, OffSubnetFix::Kind::Command);
  EXPECT_EQ(fix.command, "sudo ip address add 10.99.0.254/24 dev eth1");
}

// A link name that cannot go into a command on the platform given. An index of 0 means that there
// is none, which leaves Windows without its substitute for the name.
struct NameCase {
  std::string name;
  FixPlatform platform;
  std::string link;
  int index;
};

void PrintTo(const NameCase &row, std::ostream *out) {
  *out << row.name;
}

class NameNoCommandCarries : public testing::TestWithParam<NameCase> {};

// A name that the console would show escaped (or that Windows cannot quote and gives no index
// for) would make the command shown differ from the command run: the network is said instead.
TEST_P(NameNoCommandCarries, saysWhichNetworkToAddToWhichLink) {
  const NameCase &row = GetParam();
  const OffSubnetFix fix =
      offSubnetFix(ip(10, 99, 0, 7), officeLink(row.link, row.index), {}, {}, row.platform);
  // The address suggested is the same .254 that a command would have carried; only the form
  // changes. The name stands in the sentence as it is, tabs and control characters included, so
  // escaping it is left to whatever prints the sentence.
  EXPECT_EQ(fix.kind, OffSubnetFix::Kind::Advice);
  EXPECT_EQ(fix.command, "");
  EXPECT_EQ(fix.sentence, "To reach it from this computer, give " + row.link +
                              " an address in 10.99.0.0/24, such as 10.99.0.254/24.");
}

// The name a\b is refused on Linux and macOS even with index 3, because their commands name the
// link by its name alone. On Windows the same name with index 6 gets a command in the earlier
// table, so the Windows rows here need index 0 to end in advice.
INSTANTIATE_TEST_SUITE_P(
    Names, NameNoCommandCarries,
    testing::Values(NameCase{"backslashOnLinux", kLinux, "a\\b", 3},
                    NameCase{"backslashOnMac", kMac, "a\\b", 3},
                    NameCase{"letterBeyondAsciiOnLinux", kLinux, "eth\xC3\xA9", 3},
                    NameCase{"tabOnMac", kMac, "en\t0", 3},
                    NameCase{"deleteOnLinux", kLinux, "eth\x7F", 3},
                    NameCase{"windowsUnquotableWithoutIndex", kWindows, "say \"hi\"", 0},
                    NameCase{"windowsBeyondAsciiWithoutIndex", kWindows, "LAN \xE2\x80\x9C", 0}),
    rowName<NameCase>);

// Whatever the link is called, a command offered is written as it is by every escaping output,
// so the copy from the console, a CSV cell or the clipboard is the command shown.
TEST(OffSubnetFix, everyCommandOfferedIsWrittenUnchangedByTheConsole) {
  // Among them are the escape byte that starts terminal sequences, 0xE9 alone, which is not valid
  // UTF-8, the right-to-left override E2 80 AE and the no-break space C2 A0. An escaping output
  // would rewrite these, so no offered command may contain them.
  const std::array<std::string, 10> names = {
      "eth1",        "a\\b",    "it's",    "\"q\" %x% !y! $z `w`",
      "eth\xC3\xA9", "\x1B[2J", "caf\xE9", "\xE2\x80\xAE",
      "a\tb",        "\xC2\xA0"};
  for (const std::string &name : names) {
    for (const FixPlatform platform : {kLinux, kWindows, kMac}) {
      // The index 4 is not 0, so on Windows a name that cannot be quoted can still be replaced by
      // a number.
      const std::string command =
          offSubnetFix(ip(10, 99, 0, 7), officeLink(name, 4), {}, {}, platform).command;
      // Both escapers are asked because the text must hold whether the output is UTF-8 or Latin-1.
      // Where a name gets no command, such as a\b on Linux, the empty string has to come back
      // empty.
      EXPECT_EQ(escapeUtf8ForConsole(command), command) << name;
      EXPECT_EQ(escapeLatin1ForConsole(command), command) << name;
    }
  }
}

#if !defined(_WIN32)
// What a POSIX shell makes of the interface word of the command: the name exactly, whatever it
// holds, and nothing run on the way.
TEST(OffSubnetFix, posixShellReadsEveryNameBackExactly) {
  // Each name holds something a shell would act on if the quoting failed: a blank that splits
  // words, a lone quote, command substitution in both spellings, separators and pipes, and quotes
  // of both kinds.
  const std::array<std::string, 8> names = {"eth1", "a b",    "it's", "$(touch x)",
                                            "`id`", "x;y|z&", "''",   "\"quoted\" 'single'"};
  for (const std::string &name : names) {
    const std::string command =
        offSubnetFix(ip(10, 99, 0, 7), officeLink(name), {}, {}, kLinux).command;
    // The Linux command ends with the link's name, so what follows " dev " is the quoted word
    // alone. The first match is the command's own keyword, as it stands before the name. The names
    // must be ones that get a command: on an empty string substr would throw.
    const std::string word = command.substr(command.find(" dev ") + 5);
    // '%s' makes printf write its argument untouched and without a line end. Had the quoting let a
    // name split, printf would use the format again for the second word, and "a b" would come back
    // as "ab".
    FILE *shell = ::popen(("printf '%s' " + word).c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string read;
    std::array<char, 256> buffer{};
    // fread may return less than a full buffer, so just the bytes it reports are appended; 0 at
    // the end of the output stops the loop.
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), shell)) {
      read.append(buffer.data(), got);
    }
    // pclose waits for the shell and returns its exit status. An unbalanced quote is a syntax
    // error and gives a status other than 0, which tells it apart from a name that was merely read
    // wrongly.
    EXPECT_EQ(::pclose(shell), 0) << word;
    EXPECT_EQ(read, name) << word;
  }
}
#endif

} // namespace
} // namespace vostrel
