#include "answer_schedule.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vostrel::sim {
namespace {

using std::chrono::milliseconds;

TEST(AnswerSchedule, sameSeedRepeatsTheSameOffsets) {
  AnswerSchedule first(10, 500, false, 42);
  AnswerSchedule second(10, 500, false, 42);
  EXPECT_EQ(first.offsetsFor(50), second.offsetsFor(50));
}

TEST(AnswerSchedule, offsetsStayWithinDelayPlusJitterAndVary) {
  AnswerSchedule schedule(10, 500, false, 7);
  const auto offsets = schedule.offsetsFor(200);
  ASSERT_EQ(offsets.size(), 200U);
  EXPECT_GE(*std::min_element(offsets.begin(), offsets.end()), milliseconds{10});
  EXPECT_LE(*std::max_element(offsets.begin(), offsets.end()), milliseconds{510});
  EXPECT_GT(std::set<milliseconds>(offsets.begin(), offsets.end()).size(), 50U);
}

TEST(AnswerSchedule, burstAnswersAtOnceWithoutGaps) {
  AnswerSchedule schedule(10, 500, true, 7);
  const auto offsets = schedule.offsetsFor(3);
  EXPECT_EQ(offsets, std::vector<milliseconds>(3, milliseconds{0}));
  EXPECT_EQ(schedule.minimumGap(), milliseconds{0});
  EXPECT_EQ(AnswerSchedule(0, 0, false, 1).minimumGap(), milliseconds{1});
}

} // namespace
} // namespace vostrel::sim
