// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/device_list.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vostrel {
namespace {

using Change = DeviceList::Change;

// The MAC comes first here, while DeviceRecord takes the host before it. Both are strings, so
// swapped arguments compile and only change which value is the key.
DeviceRecord device(std::string mac, std::string host, std::string other = "") {
  return DeviceRecord{"192.168.1.20", std::move(host), std::move(mac), std::move(other)};
}

// What one merge must report. The row is the index of the added or replaced record and is not
// compared when the change is Dropped, so the 0 in those steps means nothing.
struct Step {
  DeviceRecord record;
  Change change;
  std::size_t row;
  bool firstDrop;
};

// Limits are given as rows, then bytes of text. The rows at the end are the whole list expected
// after the last step, in order.
struct MergeCase {
  std::string name;
  DeviceList::Limits limits;
  std::vector<Step> steps;
  std::vector<DeviceRecord> rows;
};

void PrintTo(const MergeCase &row, std::ostream *out) {
  *out << row.name;
}

// Each record below is 12 bytes of address plus its host, MAC and other info.
constexpr DeviceList::Limits kUnbounded{};

class DeviceListMerge : public testing::TestWithParam<MergeCase> {};

// Each row of the table gets a fresh list, so the first-drop report starts unset in every case.
TEST_P(DeviceListMerge, keepsOneRowPerMacInArrivalOrder) {
  DeviceList list(GetParam().limits);
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step &step = GetParam().steps[i];
    const DeviceList::MergeResult result = list.merge(step.record);
    // Names the failing step in reports. It lasts until the end of this pass of the loop, so the
    // checks after the loop carry no step number.
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(result.change, step.change);
    if (step.change != Change::Dropped) {
      EXPECT_EQ(result.row, step.row);
    }
    EXPECT_EQ(result.firstDropSinceClear, step.firstDrop);
  }
  EXPECT_EQ(list.records(), GetParam().rows);
  // The total is added up again from the expected rows and compared with the one the list reports,
  // which catches a replacement that adds the new size without taking off the old one.
  std::size_t bytes = 0;
  for (const DeviceRecord &record : GetParam().rows) {
    bytes += record.textBytes();
  }
  EXPECT_EQ(list.textBytes(), bytes);
}

// device("X", "x") is 12 + 1 + 1 = 14 bytes, so two such records fill a bound of 28 exactly. With
// "yy" the second is 15, makes 29 and is dropped, yet one with an empty host (13) then still fits
// at 27. A replacement is judged by the total after the old record is taken off: 28 - 14 + 16 = 30
// is over, so the old record stays. In the last case 23 + 14 = 37 passes 30, but once X shrinks to
// 14 bytes, Y fits at 28.
INSTANTIATE_TEST_SUITE_P(
    Merges, DeviceListMerge,
    testing::Values(MergeCase{"newMacsAreAppendedInArrivalOrder",
                              kUnbounded,
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", "y"), Change::Appended, 1, false}},
                              {device("X", "x"), device("Y", "y")}},
                    MergeCase{"listedMacIsReplacedInPlace",
                              kUnbounded,
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", "y"), Change::Appended, 1, false},
                               {device("X", "x2", "new"), Change::Replaced, 0, false}},
                              {device("X", "x2", "new"), device("Y", "y")}},
                    MergeCase{"macComparisonIsCaseSensitive",
                              kUnbounded,
                              {{device("B", "1"), Change::Appended, 0, false},
                               {device("b", "2"), Change::Appended, 1, false}},
                              {device("B", "1"), device("b", "2")}},
                    MergeCase{"equalRecordStillCountsAsReplacement",
                              kUnbounded,
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("X", "x"), Change::Replaced, 0, false}},
                              {device("X", "x")}},
                    MergeCase{"emptyMacIsAMacLikeAnyOther",
                              kUnbounded,
                              {{device("", "a"), Change::Appended, 0, false},
                               {device("", "b"), Change::Replaced, 0, false}},
                              {device("", "b")}},
                    MergeCase{"rowBoundDropsNewMacsAndReportsTheFirstDropOnce",
                              {2, 1000},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", "y"), Change::Appended, 1, false},
                               {device("Z", "z"), Change::Dropped, 0, true},
                               {device("W", "w"), Change::Dropped, 0, false}},
                              {device("X", "x"), device("Y", "y")}},
                    MergeCase{"rowBoundStillReplacesListedMacs",
                              {2, 1000},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", "y"), Change::Appended, 1, false},
                               {device("Z", "z"), Change::Dropped, 0, true},
                               {device("Y", "y2"), Change::Replaced, 1, false}},
                              {device("X", "x"), device("Y", "y2")}},
                    MergeCase{"recordReachingTheByteBoundExactlyIsAppended",
                              {100, 28},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", "y"), Change::Appended, 1, false}},
                              {device("X", "x"), device("Y", "y")}},
                    MergeCase{"byteBoundDropsNewMacs",
                              {100, 28},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", "yy"), Change::Dropped, 0, true},
                               {device("Z", ""), Change::Appended, 1, false}},
                              {device("X", "x"), device("Z", "")}},
                    MergeCase{"recordLargerThanTheByteBoundIsDropped",
                              {100, 10},
                              {{device("X", "x"), Change::Dropped, 0, true}},
                              {}},
                    MergeCase{"replacementPastTheByteBoundIsDroppedAndTheListedRecordStays",
                              {100, 28},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", "y"), Change::Appended, 1, false},
                               {device("X", "x", "ab"), Change::Dropped, 0, true},
                               {device("X", "x2"), Change::Dropped, 0, false}},
                              {device("X", "x"), device("Y", "y")}},
                    MergeCase{"replacementReachingTheByteBoundExactlyApplies",
                              {100, 16},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("X", "x", "ab"), Change::Replaced, 0, false}},
                              {device("X", "x", "ab")}},
                    MergeCase{"replacementLargerThanTheWholeBoundIsDropped",
                              {100, 20},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("X", "x", "much longer"), Change::Dropped, 0, true}},
                              {device("X", "x")}},
                    MergeCase{"dropsOfNewMacsAndOfReplacementsAreReportedOnceTogether",
                              {100, 14},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("Y", ""), Change::Dropped, 0, true},
                               {device("X", "x", "longer"), Change::Dropped, 0, false},
                               {device("X", "y"), Change::Replaced, 0, false}},
                              {device("X", "y")}},
                    MergeCase{"replacementStillAppliesAtTheRowBound",
                              {1, 1000},
                              {{device("X", "x"), Change::Appended, 0, false},
                               {device("X", "x", "grown"), Change::Replaced, 0, false}},
                              {device("X", "x", "grown")}},
                    MergeCase{"shorterReplacementFreesBytesForNewMacs",
                              {100, 30},
                              {{device("X", "x", "long text"), Change::Appended, 0, false},
                               {device("Y", "y"), Change::Dropped, 0, true},
                               {device("X", "x"), Change::Replaced, 0, false},
                               {device("Y", "y"), Change::Appended, 1, false}},
                              {device("X", "x"), device("Y", "y")}}),
    rowName<MergeCase>);

// The bound of one row makes the second MAC drop at once, so all three things that clear() has to
// reset are set beforehand: the row, its bytes and the reported drop.
TEST(DeviceListClear, forgetsRowsBytesAndTheReportedDrop) {
  DeviceList list({1, 1000});
  ASSERT_EQ(list.merge(device("X", "x")).change, Change::Appended);
  ASSERT_TRUE(list.merge(device("Y", "y")).firstDropSinceClear);

  list.clear();

  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.textBytes(), 0u);
  // Y was refused before and is now the first row. That shows the row count and the MAC index were
  // both emptied.
  const DeviceList::MergeResult again = list.merge(device("Y", "y"));
  EXPECT_EQ(again.change, Change::Appended);
  EXPECT_EQ(again.row, 0u);
  // X was listed before the clear. An index entry left over from then would make this a
  // replacement instead of a drop, and a flag left over would keep it from being reported as the
  // first.
  const DeviceList::MergeResult dropped = list.merge(device("X", "x"));
  EXPECT_EQ(dropped.change, Change::Dropped);
  EXPECT_TRUE(dropped.firstDropSinceClear);
}

// Uses the default limits, which must admit 5000 rows. Each merge has to find its row by MAC after
// the index has grown many times.
TEST(DeviceListIndex, findsEveryRowAmongManyMacs) {
  DeviceList list;
  constexpr std::size_t kDevices = 5000;
  for (std::size_t i = 0; i < kDevices; ++i) {
    ASSERT_EQ(list.merge(device("mac-" + std::to_string(i), "first")).row, i);
  }
  // The test compares i with 0 before lowering it, so the body sees 4999 down to 0 and the
  // unsigned index never wraps inside it. Going backwards also means that a row number merely
  // counted up would not match.
  for (std::size_t i = kDevices; i-- > 0;) {
    const DeviceList::MergeResult result = list.merge(device("mac-" + std::to_string(i), "again"));
    ASSERT_EQ(result.change, Change::Replaced);
    ASSERT_EQ(result.row, i);
  }
  EXPECT_EQ(list.size(), kDevices);
  // A row from the middle holds the second host name, so the replacement changed the stored record
  // and not just the reported result.
  EXPECT_EQ(list.at(1234).hostName, "again");
}

// X is listed before the reserve, so finding it again shows that its index entry survived the
// rebuild.
TEST(DeviceListReserve, keepsListedRowsFindableAndTheRowLimit) {
  DeviceList list({3, 1000});
  ASSERT_EQ(list.merge(device("X", "x")).change, Change::Appended);
  // Far past the row limit: the room is capped there, and the index is rebuilt larger.
  list.reserve(100'000);

  const DeviceList::MergeResult replaced = list.merge(device("X", "again"));
  EXPECT_EQ(replaced.change, Change::Replaced);
  EXPECT_EQ(replaced.row, 0u);
  EXPECT_EQ(list.merge(device("Y", "y")).row, 1u);
  EXPECT_EQ(list.merge(device("Z", "z")).row, 2u);
  // The byte total is far below 1000 here (18 + 14 + 14 = 46), so only the row bound can refuse
  // this record. Reserving room must not raise that bound.
  EXPECT_EQ(list.merge(device("W", "w")).change, Change::Dropped);
  // Three rows fit the room reserved for three, so the vector had no need to grow. Growth by
  // doubling from one row would have ended at 4, and a reserve without the cap at 100000.
  EXPECT_EQ(list.records().capacity(), 3u);
}

// The hash is seeded, so the test expects no fixed values, only that equal text gives equal
// results within this run.
TEST(SeededStringHash, isStableWithinTheProcessAndSpreadsSimilarKeys) {
  const SeededStringHash hash;
  // A literal and a std::string with the same characters must agree, or a lookup with one would
  // miss a key stored as the other.
  EXPECT_EQ(hash("02:1A:2B:00:00:01"), hash(std::string("02:1A:2B:00:00:01")));
  std::set<std::size_t> seen;
  for (int i = 0; i < 10000; ++i) {
    seen.insert(hash("02:1A:2B:00:" + std::to_string(i)));
  }
  // The set keeps distinct values only, so a single collision lowers the size. For a well-spread
  // 64-bit hash the chance of one among 10000 keys is about 3 in 10^12.
  EXPECT_EQ(seen.size(), 10000u);
}

} // namespace
} // namespace vostrel
