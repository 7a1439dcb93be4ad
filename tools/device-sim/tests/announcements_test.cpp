// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "announcements.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vostrel::sim {
namespace {

// Checks the exact text of one device's announcement and the reading of MAC addresses. Each table
// row pairs options and a device number with the full expected string, so a change in token order,
// spacing or placeholder handling fails a row whose name states the rule. The helpers start from
// default options and set only the fields their row is about, so the rest of the expected text
// comes from the defaults.
struct AnnouncementCase {
  std::string name;
  SimOptions options;
  std::uint32_t number;
  std::string text;
};

// GoogleTest finds this overload through argument-dependent lookup and prints the row's name
// instead of the raw bytes of the struct.
void PrintTo(const AnnouncementCase &row, std::ostream *out) {
  *out << row.name;
}

SimOptions withReports() {
  SimOptions options;
  options.hostPattern = "cam-%d";
  options.ip = "10.9.9.%d";
  options.webPort = "8080";
  options.info = "Camera %d of %d";
  return options;
}

SimOptions withMacBase(std::uint64_t base) {
  SimOptions options;
  options.macBase = MacAddress{base};
  return options;
}

SimOptions withEmptyInfo() {
  SimOptions options;
  options.info.clear();
  return options;
}

SimOptions withPrintfLikePattern() {
  SimOptions options;
  // In "%%d" the second percent sign pairs with the d, so device 7 turns it into "%7"; a
  // printf-style reading would give "%d" instead.
  options.hostPattern = "%s%n%%d-%x";
  return options;
}

class BuildAnnouncement : public testing::TestWithParam<AnnouncementCase> {};

TEST_P(BuildAnnouncement, joinsTheTokensOfOneDevice) {
  EXPECT_EQ(buildAnnouncement(GetParam().options, GetParam().number), GetParam().text);
}

// Device n is expected to get the base address plus n - 1: 0x0200000000FF gives device 2 the value
// 0x020000000100, and a base with all 48 bits set rolls over to zero. Row names become part of the
// test names, so they must be unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, BuildAnnouncement,
    testing::Values(AnnouncementCase{"defaultsGiveNameMacAndInfo", SimOptions{}, 1,
                                     "sim-1 02:00:00:00:00:01 Simulated device"},
                    AnnouncementCase{"reportsComeBetweenMacAndInfoWithEveryPercentDReplaced",
                                     withReports(), 3,
                                     "cam-3 02:00:00:00:00:03 ip:10.9.9.3 Port:8080 Camera 3 of 3"},
                    AnnouncementCase{"macCarriesIntoTheNextByte", withMacBase(0x0200000000FF), 2,
                                     "sim-2 02:00:00:00:01:00 Simulated device"},
                    AnnouncementCase{"macWrapsWithinFortyEightBits", withMacBase(0xFFFFFFFFFFFF), 2,
                                     "sim-2 00:00:00:00:00:00 Simulated device"},
                    AnnouncementCase{"emptyInfoLeavesNoTrailingSpace", withEmptyInfo(), 1,
                                     "sim-1 02:00:00:00:00:01"},
                    AnnouncementCase{"onlyPercentDIsSpecialInPatterns", withPrintfLikePattern(), 7,
                                     "%s%n%7-%x 02:00:00:00:00:07 Simulated device"}),
    [](const testing::TestParamInfo<AnnouncementCase> &row) { return row.param.name; });

// The rejected inputs are, in order, five pairs instead of six, a digit that is not hexadecimal,
// and a separator other than colon or hyphen.
TEST(MacAddress, parsesEitherSeparatorAndCaseAndRejectsOtherShapes) {
  EXPECT_EQ(parseMacAddress("02:00:5e:0A:ff:01").value().value, 0x02005E0AFF01U);
  EXPECT_EQ(parseMacAddress("02-00-5E-0A-FF-01").value().value, 0x02005E0AFF01U);
  EXPECT_FALSE(parseMacAddress("02:00:5E:0A:FF"));
  EXPECT_FALSE(parseMacAddress("02:00:5E:0A:FF:0G"));
  EXPECT_FALSE(parseMacAddress("02.00.5E.0A.FF.01"));
}

} // namespace
} // namespace vostrel::sim
