// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/clock_text.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

namespace vostrel {
namespace {

using namespace std::chrono;

// 2026-12-15 14:03:22.123 UTC
const WallTime kAfternoon = sys_days{year{2026} / December / 15} + 14h + 3min + 22s + 123ms;

struct UtcCase {
  std::string name;
  WallTime at;
  std::string text;
};

void PrintTo(const UtcCase &row, std::ostream *out) {
  *out << row.name;
}

class UtcTimeText : public testing::TestWithParam<UtcCase> {};

TEST_P(UtcTimeText, isIsoWithMilliseconds) {
  EXPECT_EQ(utcTimeText(GetParam().at), GetParam().text);
}

// Milliseconds are rounded down, on both sides of the epoch: 999999us gives .999 and stays within
// the year, and 1 ms before zero gives .999 of the last second of 1969.
INSTANTIATE_TEST_SUITE_P(
    Moments, UtcTimeText,
    testing::Values(
        UtcCase{"anAfternoon", kAfternoon, "2026-12-15T14:03:22.123Z"},
        UtcCase{"theEpoch", WallTime{}, "1970-01-01T00:00:00.000Z"},
        UtcCase{"microsecondsAreCutNotRounded",
                sys_days{year{2026} / December / 31} + 23h + 59min + 59s + 999999us,
                "2026-12-31T23:59:59.999Z"},
        UtcCase{"aLeapDay", sys_days{year{2028} / February / 29} + 1ms, "2028-02-29T00:00:00.001Z"},
        UtcCase{"beforeTheEpochCountsBackwards", WallTime{} - 1ms, "1969-12-31T23:59:59.999Z"}),
    rowName<UtcCase>);

struct ClockCase {
  std::string name;
  WallTime at;
  // Added to the UTC time, so zones east of Greenwich are positive.
  seconds offset;
  std::string text;
};

void PrintTo(const ClockCase &row, std::ostream *out) {
  *out << row.name;
}

class ClockTimeText : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTimeText, isTheTimeOfDayOnA24HourClock) {
  EXPECT_EQ(clockTimeText(GetParam().at, GetParam().offset), GetParam().text);
}

// The sum wraps at midnight in both directions: 14:03:22 plus 10h is 24:03:22, shown as 00:03:22,
// and 00:30:00 less 1h is 23:30:00 of the day before.
INSTANTIATE_TEST_SUITE_P(
    Offsets, ClockTimeText,
    testing::Values(ClockCase{"utcAndNoMilliseconds", kAfternoon, 0s, "14:03:22"},
                    ClockCase{"afternoonHoursAreNotTwelveHour", kAfternoon, 2h, "16:03:22"},
                    ClockCase{"halfHourZone", kAfternoon, 5h + 30min, "19:33:22"},
                    ClockCase{"aheadPastMidnight", kAfternoon, 10h, "00:03:22"},
                    ClockCase{"behindPastMidnight", sys_days{year{2026} / December / 15} + 30min,
                              -1h, "23:30:00"}),
    rowName<ClockCase>);

#if !defined(_WIN32)
// Sets the process's time zone for one test and puts the old one back.
class LocalZone {
public:
  explicit LocalZone(const char *zone) {
    if (const char *old = std::getenv("TZ")) {
      // Copies the text before setenv runs, since the pointer from getenv may not survive a change
      // of the environment.
      old_ = old;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~LocalZone() {
    // An unset variable and an empty one are different settings, so a TZ that was unset is removed
    // again.
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // A copy would put the old zone back a second time, possibly in the middle of another test.
  LocalZone(const LocalZone &) = delete;
  LocalZone &operator=(const LocalZone &) = delete;

private:
  std::optional<std::string> old_;
};

TEST(LocalClockTimeText, followsTheZoneAndItsDaylightSaving) {
  // In a POSIX zone string the sign is reversed: CET-1 is one hour ahead of UTC. The rules start
  // daylight saving on the last Sunday of March and end it on the last Sunday of October. December
  // thus gets 1h and 15:03:22, while July gets 2h, which carries 22:30:05 to 00:30:05. The object
  // needs its name to live until the end of the test.
  const LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const WallTime july = sys_days{year{2026} / July / 1} + 22h + 30min + 5s;
  EXPECT_EQ(localOffsetFromUtc(kAfternoon), 1h);
  EXPECT_EQ(localClockTimeText(kAfternoon), "15:03:22");
  EXPECT_EQ(localOffsetFromUtc(july), 2h);
  EXPECT_EQ(localClockTimeText(july), "00:30:05");
}

TEST(LocalClockTimeText, westOfGreenwichIsBehind) {
  // A positive number means west of Greenwich, and no daylight saving is named: 14:03:22 less 5h
  // is 09:03:22.
  const LocalZone zone("EST5");
  EXPECT_EQ(localOffsetFromUtc(kAfternoon), -5h);
  EXPECT_EQ(localClockTimeText(kAfternoon), "09:03:22");
}
#endif

} // namespace
} // namespace vostrel
