// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/vendor_registry.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace vostrel {
namespace {

namespace fs = std::filesystem;

// Both fixtures hold the same assignments, one as the CSV lists and one as the text lists; the
// CSV one also holds a text oui list with another name for 00-11-22, which must not be read.
const fs::path kFixtures = fs::path(VOSTREL_CORE_FIXTURES_DIR);

struct LookupCase {
  std::string name;
  std::string mac;
  std::optional<std::string> vendor;
};

void PrintTo(const LookupCase &row, std::ostream *out) {
  *out << row.name;
}

class VendorLookup : public testing::TestWithParam<std::tuple<std::string, LookupCase>> {};

TEST_P(VendorLookup, namesTheLongestRegisteredPrefix) {
  const auto &[fixture, row] = GetParam();
  const VendorRegistry registry = VendorRegistry::load(kFixtures / fixture);
  EXPECT_EQ(registry.lookup(row.mac), row.vendor);
}

const std::string kLocal = "Locally administered address (not registered)";
const std::string kGroup = "Group address (not registered)";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VendorLookup,
    testing::Combine(
        testing::Values("vendors-csv", "vendors-txt"),
        testing::Values(
            LookupCase{"colonsUpperCase", "00:11:22:33:44:55", "Alpha Boards Ltd"},
            LookupCase{"dashesLowerCase", "00-11-22-aa-bb-cc", "Alpha Boards Ltd"},
            LookupCase{"noSeparatorsMixedCase", "001122aAbBcC", "Alpha Boards Ltd"},
            LookupCase{"bits36WinOver28And24", "3C:4D:5E:7A:1F:FF", "Delta Tiny Devices"},
            LookupCase{"bits28WinOver24", "3C:4D:5E:7A:2F:FF", "Gamma Sensors"},
            LookupCase{"bits24OutsideTheLongerOnes", "3C:4D:5E:80:00:00", "Beta Systems"},
            LookupCase{"maSInsideTheAuthorityBlock", "70:B3:D5:F2:F0:01", "Epsilon Instruments"},
            LookupCase{"authorityBlockOutsideItsMaS", "70:B3:D5:F3:00:00",
                       "IEEE Registration Authority"},
            LookupCase{"iabWithoutItsParentBlock", "00:50:C2:7D:5A:BC", "Zeta Werke"},
            LookupCase{"iabNeighbourIsNotRegistered", "00:50:C2:7D:6A:BC", std::nullopt},
            LookupCase{"quotedNameWithCommaAndQuotes", "08:BB:CC:00:00:01",
                       "Comma, Quote \"Q\" GmbH"},
            LookupCase{"privateAssignmentAsListed", "B0:C5:CA:F0:00:01", "Private"},
            LookupCase{"unregisteredPrefix", "00:00:01:00:00:00", std::nullopt},
            LookupCase{"localBitBeforeAnyRegistry", "02:11:22:33:44:55", kLocal},
            LookupCase{"localBitOnAnUnregisteredPrefix", "0E-00-00-00-00-00", kLocal},
            LookupCase{"groupBit", "01:00:5E:00:00:01", kGroup},
            LookupCase{"broadcastIsAGroupAddress", "FF:FF:FF:FF:FF:FF", kGroup},
            LookupCase{"fiveGroups", "00:11:22:33:44", std::nullopt},
            LookupCase{"sevenGroups", "00:11:22:33:44:55:66", std::nullopt},
            LookupCase{"mixedSeparators", "00:11-22:33:44:55", std::nullopt},
            LookupCase{"dottedGroupsOfFour", "0011.2233.4455", std::nullopt},
            LookupCase{"nonHexDigit", "00:11:22:33:44:5G", std::nullopt},
            LookupCase{"groupsOfUnevenLength", "00:112:33:44:55:5", std::nullopt},
            LookupCase{"surroundingSpace", " 001122334455", std::nullopt},
            LookupCase{"thirteenDigits", "001122334455F", std::nullopt},
            LookupCase{"signInsideTheDigits", "+01122334455", std::nullopt},
            LookupCase{"emptyText", "", std::nullopt})),
    [](const testing::TestParamInfo<std::tuple<std::string, LookupCase>> &row) {
      std::string fixture = std::get<0>(row.param).substr(8);
      return fixture + "_" + std::get<1>(row.param).name;
    });

TEST(VendorRegistry, holdsEveryWellFormedAssignmentOnceAndNamesOnce) {
  for (const char *fixture : {"vendors-csv", "vendors-txt"}) {
    SCOPED_TRACE(fixture);
    const VendorRegistry registry = VendorRegistry::load(kFixtures / fixture);
    // Four 24-bit (no malformed or nameless line), two 28-bit, three 36-bit.
    EXPECT_EQ(registry.size(), 9u);
    EXPECT_GT(registry.memoryBytes(), 0u);
  }
}

TEST(VendorRegistry, withoutListsThereIsNoVendorLineAtAll) {
  for (const VendorRegistry &registry :
       {VendorRegistry{}, VendorRegistry::load(kFixtures / "no-such-directory")}) {
    EXPECT_TRUE(registry.empty());
    EXPECT_EQ(registry.lookup("00:11:22:33:44:55"), std::nullopt);
    EXPECT_EQ(registry.lookup("02:11:22:33:44:55"), std::nullopt);
    EXPECT_EQ(registry.lookup("FF:FF:FF:FF:FF:FF"), std::nullopt);
  }
}

TEST(VendorRegistry, parsesTheSixOctetsInOrder) {
  EXPECT_EQ(VendorRegistry::parseMac("01:23:45:67:89:ab"), 0x0123456789ABu);
  EXPECT_EQ(VendorRegistry::parseMac("FE-DC-BA-98-76-54"), 0xFEDCBA987654u);
  EXPECT_EQ(VendorRegistry::parseMac("0123456789Ab"), 0x0123456789ABu);
}

} // namespace
} // namespace vostrel
