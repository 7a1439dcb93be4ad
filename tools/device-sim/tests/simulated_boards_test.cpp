// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "simulated_boards.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vostrel::sim {
namespace {

using std::chrono::milliseconds;

// Checks when simulated boards are up and which answer they give, mostly at moments right on a
// switch or one millisecond before it. A table of such moments runs against one set of options for
// three staggered boards, while the other tests build their own options. Boards are indexed from 0
// in the calls, but the %d in their answers counts from 1. Times are passed in as plain durations,
// so nothing here waits on a clock.
struct LifeCase {
  std::string name;
  std::size_t device;
  milliseconds at;
  bool up;
};

void PrintTo(const LifeCase &row, std::ostream *out) {
  *out << row.name;
}

// Three boards that boot at 1000 ms, leave at 5000 ms, each 500 ms after the one before.
SimOptions staggeredLives() {
  SimOptions options;
  options.count = 3;
  options.startAfterMs = 1000;
  options.stopAfterMs = 5000;
  options.staggerMs = 500;
  return options;
}

class BoardLife : public testing::TestWithParam<LifeCase> {};

TEST_P(BoardLife, isUpFromItsBootUntilItLeaves) {
  const SimulatedBoards boards(staggeredLives(), std::nullopt);
  EXPECT_EQ(boards.isUp(GetParam().device, GetParam().at), GetParam().up);
}

// The third board has index 2 and shifts by 2 * 500 = 1000 ms, so it is up from 2000 and gone at
// 6000, a full second after the first one left. The moment of -5 ms is treated as 0, which is
// still before the boot at 1000.
INSTANTIATE_TEST_SUITE_P(
    Times, BoardLife,
    testing::Values(LifeCase{"firstBoardSilentJustBeforeItsBoot", 0, milliseconds{999}, false},
                    LifeCase{"firstBoardUpAtItsBoot", 0, milliseconds{1000}, true},
                    LifeCase{"thirdBoardBootsTwoStaggersLater", 2, milliseconds{1999}, false},
                    LifeCase{"thirdBoardUpAtItsShiftedBoot", 2, milliseconds{2000}, true},
                    LifeCase{"firstBoardUpJustBeforeItLeaves", 0, milliseconds{4999}, true},
                    LifeCase{"firstBoardGoneWhenItLeaves", 0, milliseconds{5000}, false},
                    LifeCase{"thirdBoardStillUpWhenTheFirstLeaves", 2, milliseconds{5999}, true},
                    LifeCase{"thirdBoardLeavesTwoStaggersLater", 2, milliseconds{6000}, false},
                    LifeCase{"beforeTheStartCountsAsTheStart", 0, milliseconds{-5}, false}),
    [](const testing::TestParamInfo<LifeCase> &row) { return row.param.name; });

TEST(SimulatedBoards, withoutTimesEveryBoardIsUpFromTheStartForever) {
  SimOptions options;
  options.count = 2;
  const SimulatedBoards boards(options, std::nullopt);
  EXPECT_TRUE(boards.isUp(0, milliseconds{0}));
  // One year is 31,536,000,000 ms, more than 32 bits can hold, so the LL suffix makes the whole
  // product 64-bit.
  EXPECT_TRUE(boards.isUp(1, milliseconds{365LL * 24 * 3600 * 1000}));
}

// Board 0 changes at 3000 ms and board 1 at 3000 + 1000 = 4000 ms; each is checked on that moment
// and one millisecond earlier. No new host pattern is given, so the name and the MAC address must
// stay the same across the change.
TEST(SimulatedBoards, changedAnswerReplacesOnlyWhatWasGivenFromItsShiftedTime) {
  SimOptions options;
  options.count = 2;
  options.hostPattern = "board-%d";
  options.ip = "10.0.0.%d";
  options.info = "fw 1.0";
  options.changeAfterMs = 3000;
  options.staggerMs = 1000;
  options.newIp = "10.99.0.%d";
  options.newInfo = "fw 2.0 unit %d";
  const SimulatedBoards boards(options, std::nullopt);

  EXPECT_EQ(boards.answerAt(0, milliseconds{2999}), "board-1 02:00:00:00:00:01 ip:10.0.0.1 fw 1.0");
  EXPECT_EQ(boards.answerAt(0, milliseconds{3000}),
            "board-1 02:00:00:00:00:01 ip:10.99.0.1 fw 2.0 unit 1");
  EXPECT_EQ(boards.answerAt(1, milliseconds{3999}), "board-2 02:00:00:00:00:02 ip:10.0.0.2 fw 1.0");
  EXPECT_EQ(boards.answerAt(1, milliseconds{4000}),
            "board-2 02:00:00:00:00:02 ip:10.99.0.2 fw 2.0 unit 2");
}

TEST(SimulatedBoards, rawPayloadIsEveryBoardsAnswerByteForByte) {
  SimOptions options;
  options.count = 2;
  // The explicit length of 6 is needed because the text begins with a zero byte; built from the
  // pointer alone, the string would be empty.
  const std::string raw("\0\xff raw", 6);
  const SimulatedBoards boards(options, raw);
  ASSERT_EQ(boards.count(), 2U);
  EXPECT_EQ(boards.answerAt(0, milliseconds{0}), raw);
  EXPECT_EQ(boards.answerAt(1, milliseconds{0}), raw);
}

// Board 2 boots at 0xFFFFFFFF + 2 * 0xFFFFFFFF = 12,884,901,885 ms. In 32-bit arithmetic that
// would wrap to 4,294,967,293, and the board would already be up at the first moment checked.
TEST(SimulatedBoards, farBoardsOfALongStaggerDoNotWrapAround) {
  SimOptions options;
  options.count = 3;
  options.startAfterMs = 0xFFFF'FFFFu;
  options.staggerMs = 0xFFFF'FFFFu;
  const SimulatedBoards boards(options, std::nullopt);
  EXPECT_FALSE(boards.isUp(2, milliseconds{0xFFFF'FFFFLL * 3 - 1}));
  EXPECT_TRUE(boards.isUp(2, milliseconds{0xFFFF'FFFFLL * 3}));
}

} // namespace
} // namespace vostrel::sim
