// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_queue.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vostrel {
namespace {

// A step pushes its text, or with kPop takes one line out into what was written.
const std::string kPop = "<pop>";

// Limits are given as maxLines then maxBytes. A step is compared with the pop marker before it is
// pushed, so no row can push that exact text as a line.
struct QueueCase {
  std::string name;
  ConsoleQueueLimits limits;
  std::vector<std::string> steps;
  // Every line taken out, in order, once the steps are done and the queue is emptied.
  std::vector<std::string> written;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in reports instead
// of the struct's raw bytes.
void PrintTo(const QueueCase &row, std::ostream *out) {
  *out << row.name;
}

// In the queue each such line takes one byte more than its length here, because its LF counts
// towards the byte bound.
std::string text(std::size_t bytes, char fill) {
  return std::string(bytes, fill);
}

class ConsoleQueueRules : public testing::TestWithParam<QueueCase> {};

TEST_P(ConsoleQueueRules, writesWhatFitsInOrderAndCountsTheRest) {
  const QueueCase &row = GetParam();
  ConsoleLineQueue queue(row.limits);
  std::vector<std::string> written;
  // Does nothing on an empty queue. The LF is checked and cut off, because the rows list their
  // lines without it. A failed assertion leaves only this lambda, so the test goes on with the
  // next step.
  const auto take = [&] {
    if (auto line = queue.pop()) {
      ASSERT_EQ(line->back(), '\n');
      line->pop_back();
      written.push_back(*line);
    }
  };
  for (const std::string &step : row.steps) {
    if (step == kPop) {
      take();
    } else {
      queue.push(step);
    }
    // One line and 32 bytes of slack leave room for a drop note on top of the bounds: "2 console
    // lines dropped" with its LF is 24 bytes.
    EXPECT_LE(queue.queuedLines(), row.limits.maxLines + 1) << "after " << step.substr(0, 20);
    EXPECT_LE(queue.queuedBytes(), row.limits.maxBytes + 32) << "after " << step.substr(0, 20);
  }
  // Ends only if pop yields something whenever empty() is false, a pending drop note included.
  while (!queue.empty()) {
    take();
  }
  EXPECT_EQ(written, row.written);
  EXPECT_EQ(queue.queuedBytes(), 0u);
  EXPECT_FALSE(queue.pop());
}

// In the half-empty case two 401-byte lines make 802 bytes, and the third would make 1203, so it
// is dropped. "x" would fit but is dropped too, because a drop is pending. One pop leaves 401,
// under half of 1000, so "y" is taken, behind a note that counts both.
INSTANTIATE_TEST_SUITE_P(
    ConsoleLineQueue, ConsoleQueueRules,
    testing::Values(
        QueueCase{"linesComeOutInTheOrderTheyWentIn",
                  {8, 1000},
                  {"Socket bound to port 30303", "", "Sent 28 bytes", kPop, "Socket closed."},
                  {"Socket bound to port 30303", "", "Sent 28 bytes", "Socket closed."}},
        QueueCase{"lineBoundDropsAndTheNoteEndsTheQueue",
                  {3, 1000},
                  {"a", "b", "c", "d", "e"},
                  {"a", "b", "c", "2 console lines dropped"}},
        // Two lines of 400 bytes (401 with their LF) fill a 1000-byte queue, although the line
        // bound would take a hundred.
        QueueCase{"byteBoundDropsLongLinesLongBeforeTheLineBound",
                  {100, 1000},
                  {text(400, 'a'), text(400, 'b'), text(400, 'c'), "short"},
                  {text(400, 'a'), text(400, 'b'), "2 console lines dropped"}},
        QueueCase{"afterADropLinesWaitUntilTheQueueIsHalfEmpty",
                  {100, 1000},
                  {text(400, 'a'), text(400, 'b'), text(400, 'c'), "x", kPop, "y"},
                  {text(400, 'a'), text(400, 'b'), "2 console lines dropped", "y"}},
        QueueCase{"theNoteStandsWhereTheDroppedLinesWere",
                  {3, 1000},
                  {"a", "b", "c", "d", kPop, kPop, kPop, "e", "f"},
                  {"a", "b", "c", "1 console lines dropped", "e", "f"}},
        QueueCase{"lineLongerThanTheWholeBoundIsDroppedEvenWhenEmpty",
                  {10, 100},
                  {text(100, 'x'), "after"},
                  {"1 console lines dropped", "after"}},
        QueueCase{
            "lineThatExactlyFillsTheBoundIsKept", {10, 100}, {text(99, 'x')}, {text(99, 'x')}}),
    rowName<QueueCase>);

// With room for one line, "b" is dropped. Had the count survived clear(), a note would come out
// ahead of "c".
TEST(ConsoleLineQueue, clearForgetsLinesAndTheDropCount) {
  ConsoleLineQueue queue({1, 100});
  queue.push("a");
  queue.push("b");
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(queue.pop());
  EXPECT_TRUE(queue.push("c"));
  EXPECT_EQ(queue.pop(), "c\n");
}

} // namespace
} // namespace vostrel
