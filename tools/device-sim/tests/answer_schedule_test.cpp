// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "answer_schedule.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vostrel::sim {
namespace {

using std::chrono::milliseconds;

// Checks the send offsets and loss draws of a schedule built from a delay, a jitter, a burst flag,
// a seed and, in some tests, a loss percentage. Repeatability is shown by comparing two schedules
// with equal arguments, while ranges and shares are checked on larger samples drawn with fixed
// seeds.
TEST(AnswerSchedule, sameSeedRepeatsTheSameOffsets) {
  AnswerSchedule first(10, 500, false, 42);
  AnswerSchedule second(10, 500, false, 42);
  EXPECT_EQ(first.offsetsFor(50), second.offsetsFor(50));
}

TEST(AnswerSchedule, offsetsStayWithinDelayPlusJitterAndVary) {
  AnswerSchedule schedule(10, 500, false, 7);
  const auto offsets = schedule.offsetsFor(200);
  // This has to stop the test on failure, because the lines below dereference min_element and
  // max_element, which return end() for an empty range.
  ASSERT_EQ(offsets.size(), 200U);
  EXPECT_GE(*std::min_element(offsets.begin(), offsets.end()), milliseconds{10});
  EXPECT_LE(*std::max_element(offsets.begin(), offsets.end()), milliseconds{510});
  // Asking for just over 50 distinct values among 200 leaves room for repeats but still fails if
  // the jitter is stuck.
  EXPECT_GT(std::set<milliseconds>(offsets.begin(), offsets.end()).size(), 50U);
}

// Burst overrides both the delay of 10 and the jitter of 500. Without burst the gap is still 1 ms,
// even when delay and jitter are both zero.
TEST(AnswerSchedule, burstAnswersAtOnceWithoutGaps) {
  AnswerSchedule schedule(10, 500, true, 7);
  const auto offsets = schedule.offsetsFor(3);
  EXPECT_EQ(offsets, std::vector<milliseconds>(3, milliseconds{0}));
  EXPECT_EQ(schedule.minimumGap(), milliseconds{0});
  EXPECT_EQ(AnswerSchedule(0, 0, false, 1).minimumGap(), milliseconds{1});
}

// Takes the schedule by reference so that the draws advance the caller's object and not a copy.
[[nodiscard]] int lostOf(AnswerSchedule &schedule, int answers) {
  int lost = 0;
  for (int i = 0; i < answers; ++i) {
    lost += schedule.losesAnswer() ? 1 : 0;
  }
  return lost;
}

// The shares 0 and 100 must hold exactly, so they are compared for equality; 30 percent is random
// and gets a range around 3000.
TEST(AnswerSchedule, lossDropsAboutItsShareAndNoneOrAllAtTheEnds) {
  AnswerSchedule none(0, 0, false, 3, 0);
  AnswerSchedule thirty(0, 0, false, 3, 30);
  AnswerSchedule all(0, 0, false, 3, 100);
  EXPECT_EQ(lostOf(none, 1000), 0);
  // 10,000 draws at 30%: a standard deviation of 46, so this range is over 4 of them each way.
  const int lost = lostOf(thirty, 10000);
  EXPECT_GT(lost, 2800);
  EXPECT_LT(lost, 3200);
  EXPECT_EQ(lostOf(all, 1000), 1000);
}

TEST(AnswerSchedule, sameSeedLosesTheSameAnswersAndLossLeavesTheJitterAlone) {
  AnswerSchedule first(10, 500, false, 42, 50);
  AnswerSchedule second(10, 500, false, 42, 50);
  std::vector<bool> firstLost;
  std::vector<bool> secondLost;
  for (int i = 0; i < 200; ++i) {
    firstLost.push_back(first.losesAnswer());
    secondLost.push_back(second.losesAnswer());
  }
  EXPECT_EQ(firstLost, secondLost);

  AnswerSchedule lossless(10, 500, false, 42, 0);
  // By now `first` has made 200 loss draws and `lossless` none. Equal offsets show that loss draws
  // do not use up the random numbers behind the jitter.
  EXPECT_EQ(first.offsetsFor(50), lossless.offsetsFor(50));
}

} // namespace
} // namespace vostrel::sim
