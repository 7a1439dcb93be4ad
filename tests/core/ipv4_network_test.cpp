// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/ipv4_network.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vostrel {
namespace {

// Covers the IPv4 helpers: strict reading of dotted text, cutting a web port off an address,
// membership of a network, and writing addresses and networks as text. An address is a 32-bit
// number with its first octet in the top byte, so a prefix length counts bits from the top. Tables
// of rows drive the first three, each row a test of its own; a text that is no address gives an
// empty optional.
struct ParseCase {
  std::string name;
  std::string text;
  std::optional<Ipv4Address> address;
};

void PrintTo(const ParseCase &row, std::ostream *out) {
  *out << row.name;
}

class Ipv4Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Ipv4Parse, readsStrictDottedDecimalOnly) {
  EXPECT_EQ(parseIpv4(GetParam().text), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Ipv4Parse,
    testing::Values(ParseCase{"plainAddress", "192.168.214.1", 0xC0A8D601u},
                    ParseCase{"lowestAndHighestOctets", "0.0.0.0", 0u},
                    ParseCase{"allOctetsAt255", "255.255.255.255", 0xFFFFFFFFu},
                    ParseCase{"octetAbove255", "10.0.0.256", std::nullopt},
                    ParseCase{"fourDigitOctet", "10.0.0.0255", std::nullopt},
                    ParseCase{"leadingZeroMayMeanOctal", "010.0.0.1", std::nullopt},
                    ParseCase{"threeParts", "10.0.1", std::nullopt},
                    ParseCase{"fiveParts", "10.0.0.1.2", std::nullopt},
                    ParseCase{"emptyPart", "10..0.1", std::nullopt},
                    ParseCase{"trailingDot", "10.0.0.1.", std::nullopt},
                    ParseCase{"withPort", "10.0.0.1:80", std::nullopt},
                    ParseCase{"hexadecimal", "0x7f.0.0.1", std::nullopt},
                    ParseCase{"sign", "+1.2.3.4", std::nullopt},
                    ParseCase{"spaceAround", " 1.2.3.4", std::nullopt},
                    ParseCase{"hostName", "board.local", std::nullopt},
                    ParseCase{"empty", "", std::nullopt}),
    rowName<ParseCase>);

struct HostCase {
  std::string name;
  std::string ipAddress;
  std::string host;
};

void PrintTo(const HostCase &row, std::ostream *out) {
  *out << row.name;
}

class IpAddressHost : public testing::TestWithParam<HostCase> {};

TEST_P(IpAddressHost, dropsTheWebPort) {
  EXPECT_EQ(hostOfIpAddress(GetParam().ipAddress), GetParam().host);
}

// The cut is made at the first colon, and what stands before it is not checked to be an address:
// "a:b:c" gives "a", and ":80" gives an empty host.
INSTANTIATE_TEST_SUITE_P(Values, IpAddressHost,
                         testing::Values(HostCase{"addressAlone", "10.0.0.5", "10.0.0.5"},
                                         HostCase{"addressWithPort", "10.0.0.5:8080", "10.0.0.5"},
                                         HostCase{"emptyPort", "10.0.0.5:", "10.0.0.5"},
                                         HostCase{"onlyAPort", ":80", ""},
                                         HostCase{"secondColonStaysInThePort", "a:b:c", "a"}),
                         rowName<HostCase>);

struct NetworkCase {
  std::string name;
  Ipv4Network network;
  std::string other;
  bool contains;
};

void PrintTo(const NetworkCase &row, std::ostream *out) {
  *out << row.name;
}

class Ipv4NetworkContains : public testing::TestWithParam<NetworkCase> {};

TEST_P(Ipv4NetworkContains, comparesThePrefixOnly) {
  // The optional is dereferenced without a test, so the other address of a row must be one that
  // parseIpv4 reads.
  EXPECT_EQ(GetParam().network.contains(*parseIpv4(GetParam().other)), GetParam().contains);
}

// 0xC0, 0xA8, 0xD6 and 0x01 are 192, 168, 214 and 1.
constexpr Ipv4Address k192_168_214_1 = 0xC0A8D601u;

INSTANTIATE_TEST_SUITE_P(
    Networks, Ipv4NetworkContains,
    testing::Values(
        NetworkCase{"sameNetwork", {k192_168_214_1, 24}, "192.168.214.77", true},
        NetworkCase{"networkAddressItself", {k192_168_214_1, 24}, "192.168.214.0", true},
        NetworkCase{"broadcastAddress", {k192_168_214_1, 24}, "192.168.214.255", true},
        NetworkCase{"neighbourNetwork", {k192_168_214_1, 24}, "192.168.215.1", false},
        NetworkCase{"factoryDefaultElsewhere", {k192_168_214_1, 24}, "10.0.0.5", false},
        NetworkCase{"linkLocalSixteen", {0xA9FE0A01u, 16}, "169.254.200.9", true},
        NetworkCase{"oddPrefixInside", {0x0A000001u, 23}, "10.0.1.200", true},
        NetworkCase{"oddPrefixOutside", {0x0A000001u, 23}, "10.0.2.1", false},
        NetworkCase{"hostRouteHoldsOnlyItself", {k192_168_214_1, 32}, "192.168.214.2", false},
        NetworkCase{"emptyPrefixHoldsEverything", {k192_168_214_1, 0}, "8.8.8.8", true},
        NetworkCase{"prefixBeyond32ActsAs32", {k192_168_214_1, 40}, "192.168.214.2", false},
        NetworkCase{"negativePrefixActsAs0", {k192_168_214_1, -3}, "8.8.8.8", true}),
    rowName<NetworkCase>);

TEST(Ipv4NetworkText, showsTheAddressAndTheNetwork) {
  const Ipv4Network network{k192_168_214_1, 24};
  EXPECT_EQ(network.addressText(), "192.168.214.1/24");
  // The host bits are cleared here, .1 becoming .0, while addressText keeps the address as it was
  // given.
  EXPECT_EQ(network.networkText(), "192.168.214.0/24");
  // The extra parentheses keep the macro from taking the comma inside the braces as the start of
  // another argument.
  EXPECT_EQ((Ipv4Network{0xA9FE0A01u, 16}).networkText(), "169.254.0.0/16");
  EXPECT_EQ(formatIpv4(0xFFFFFFFFu), "255.255.255.255");
  EXPECT_EQ(formatIpv4(0u), "0.0.0.0");
  // Zero digits inside an octet, and octets of one, two and three digits.
  EXPECT_EQ(formatIpv4(0x0A00640Au), "10.0.100.10");
  // 0x65, 0x09, 0xC8 and 0x05 are 101, 9, 200 and 5: the zeros that end 200 must stay, and 9 and 5
  // must get none in front.
  EXPECT_EQ(formatIpv4(0x6509C805u), "101.9.200.5");
}

} // namespace
} // namespace vostrel
