// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/answer_origins.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vostrel {
namespace {

// One merge: a new row (row == the rows so far) or a replacement of a listed one.
struct Merge {
  std::size_t row;
  std::string ipAddress;
  // The other rows that this merge turns from alone to shared or back. The merged row itself is
  // not listed, nor is a row that was shared before and still is: a third row at an address
  // touches nobody.
  std::set<std::size_t> touched;
};

struct Expected {
  // Counts the row itself, so 1 means it is alone at its address; 0 means its text holds no IPv4
  // address.
  std::size_t sharing;
  // With three rows at one address, rows 0 and 1 are expected to name row 2, and row 2 names row
  // 1.
  std::optional<std::size_t> otherRow;
  // The first address seen for the row, or the second one seen if the row is back at the first.
  std::optional<std::string> otherMacAddress;
  // Counts moves from one address to a different one. Gaining a first address or losing it to
  // unreadable text adds nothing.
  std::uint32_t changes;
};

struct OriginsCase {
  std::string name;
  std::vector<Merge> merges;
  std::vector<Expected> rows;
};

void PrintTo(const OriginsCase &row, std::ostream *out) {
  *out << row.name;
}

// Only the first `count` entries of the array are meaningful. Turning them into a set makes the
// comparison independent of their order.
std::set<std::size_t> touchedRows(const AnswerOrigins::Touched &touched) {
  return {touched.rows.begin(), touched.rows.begin() + static_cast<std::ptrdiff_t>(touched.count)};
}

// A row number equal to the current size means a new row. The last argument is the interface slot,
// which these cases do not look at.
AnswerOrigins::Touched apply(AnswerOrigins &origins, const Merge &merge) {
  return merge.row == origins.size() ? origins.appended(merge.row, merge.ipAddress, 0)
                                     : origins.replaced(merge.row, merge.ipAddress, 0);
}

class AnswerOriginsMerges : public testing::TestWithParam<OriginsCase> {};

TEST_P(AnswerOriginsMerges, marksSharedAddressesAndMovingMacs) {
  AnswerOrigins origins;
  for (std::size_t i = 0; i < GetParam().merges.size(); ++i) {
    // Names the merge in a failure message, since the touched rows are checked after each merge
    // and the remaining state once at the end.
    SCOPED_TRACE("merge " + std::to_string(i));
    EXPECT_EQ(touchedRows(apply(origins, GetParam().merges[i])), GetParam().merges[i].touched);
  }
  ASSERT_EQ(origins.size(), GetParam().rows.size());
  for (std::size_t row = 0; row < origins.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const Expected &expected = GetParam().rows[row];
    EXPECT_EQ(origins.rowsSharingAddress(row), expected.sharing);
    EXPECT_EQ(origins.otherRowWithAddress(row), expected.otherRow);
    const std::optional<Ipv4Address> other = origins.otherAddressOfMac(row);
    EXPECT_EQ(other ? std::optional(formatIpv4(*other)) : std::nullopt, expected.otherMacAddress);
    EXPECT_EQ(origins.addressChanges(row), expected.changes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerOriginsMerges,
    testing::Values(OriginsCase{"distinctAddressesMarkNothing",
                                {{0, "10.0.0.1", {}}, {1, "10.0.0.2", {}}},
                                {{1, {}, {}, 0}, {1, {}, {}, 0}}},
                    OriginsCase{"secondRowAtAnAddressMarksTheFirstToo",
                                {{0, "10.0.0.1", {}}, {1, "10.0.0.1", {0}}, {2, "10.0.0.1", {}}},
                                {{3, 2, {}, 0}, {3, 2, {}, 0}, {3, 1, {}, 0}}},
                    OriginsCase{"webPortDoesNotMakeAnotherAddress",
                                {{0, "10.0.0.1:80", {}}, {1, "10.0.0.1:8080", {0}}},
                                {{2, 1, {}, 0}, {2, 0, {}, 0}}},
                    OriginsCase{"rowMovingAwayUnmarksTheOneLeftAlone",
                                {{0, "10.0.0.1", {}}, {1, "10.0.0.1", {0}}, {1, "10.0.0.2", {0}}},
                                {{1, {}, {}, 0}, {1, {}, "10.0.0.1", 1}}},
                    OriginsCase{"rowMovingOntoAnotherMarksBoth",
                                {{0, "10.0.0.1", {}}, {1, "10.0.0.2", {}}, {1, "10.0.0.1", {0}}},
                                {{2, 1, {}, 0}, {2, 0, "10.0.0.2", 1}}},
                    OriginsCase{"moveBetweenSharedAddressesTouchesBothPartners",
                                {{0, "10.0.0.1", {}},
                                 {1, "10.0.0.1", {0}},
                                 {2, "10.0.0.2", {}},
                                 {1, "10.0.0.2", {0, 2}}},
                                {{1, {}, {}, 0}, {2, 2, "10.0.0.1", 1}, {2, 1, {}, 0}}},
                    OriginsCase{"sameAddressAgainChangesNothing",
                                {{0, "10.0.0.1", {}}, {0, "10.0.0.1:80", {}}},
                                {{1, {}, {}, 0}}},
                    OriginsCase{"backToTheFirstAddressNamesTheOther",
                                {{0, "10.0.0.1", {}}, {0, "10.0.0.9", {}}, {0, "10.0.0.1", {}}},
                                {{1, {}, "10.0.0.9", 2}}},
                    OriginsCase{"thirdAddressStillNamesTheFirst",
                                {{0, "10.0.0.1", {}}, {0, "10.0.0.9", {}}, {0, "10.0.0.7", {}}},
                                {{1, {}, "10.0.0.1", 2}}},
                    OriginsCase{
                        "textThatIsNoAddressIsLeftOut",
                        {{0, "board.local", {}}, {1, "board.local", {}}, {0, "10.0.0.1", {}}},
                        {{1, {}, {}, 0}, {0, {}, {}, 0}}},
                    OriginsCase{"rowLosingItsAddressLeavesItsGroup",
                                {{0, "10.0.0.1", {}}, {1, "10.0.0.1", {0}}, {1, "nonsense", {0}}},
                                {{1, {}, {}, 0}, {0, {}, {}, 0}}}),
    rowName<OriginsCase>);

TEST(AnswerOriginsBookkeeping, refusesRowsOutOfStepWithTheList) {
  AnswerOrigins origins;
  // With no rows yet, 0 is the one number that may be appended and no row can be replaced, so both
  // calls must throw.
  EXPECT_THROW(origins.appended(1, "10.0.0.1", 0), std::out_of_range);
  EXPECT_THROW(origins.replaced(0, "10.0.0.1", 0), std::out_of_range);
}

TEST(AnswerOriginsBookkeeping, clearForgetsRowsAndAddresses) {
  AnswerOrigins origins;
  origins.appended(0, "10.0.0.1", 3);
  origins.replaced(0, "10.0.0.2", 4);
  EXPECT_EQ(origins.interfaceSlot(0), 4);
  origins.clear();
  EXPECT_EQ(origins.size(), 0u);
  // Uses the address row 0 had before clear(). A link left behind would show up as a sharing count
  // of 2 or a touched row, and a remembered address as another address of the MAC.
  const AnswerOrigins::Touched touched = origins.appended(0, "10.0.0.2", 1);
  EXPECT_EQ(touched.count, 0u);
  EXPECT_EQ(origins.rowsSharingAddress(0), 1u);
  EXPECT_EQ(origins.otherAddressOfMac(0), std::nullopt);
}

// The linked rows per address against a plain recount after every merge, over many random
// merges on few addresses, so that every unlink position (head, middle, tail) is exercised.
TEST(AnswerOriginsBookkeeping, agreesWithARecountAfterEveryMerge) {
  // Two of the texts differ in the port alone, so the five stand for three addresses and one text
  // that is no address. With up to 12 rows, sharing is frequent.
  const std::vector<std::string> addresses{"10.0.0.1", "10.0.0.2:80", "10.0.0.3", "10.0.0.1:81",
                                           "nonsense"};
  struct Reference {
    std::optional<Ipv4Address> address;
    // Distinct addresses in the order they were first seen; it outlasts a row's loss of its
    // current address.
    std::vector<Ipv4Address> seen;
    std::uint32_t changes = 0;
  };
  std::vector<Reference> reference;
  AnswerOrigins origins;
  // The fixed seed gives the same merges on every run, so a failing step can be reproduced.
  std::mt19937 random(7);
  const auto sharing = [&](std::size_t row) {
    // Without this return, rows lacking an address would count as sharing, because two empty
    // optionals compare equal.
    if (!reference[row].address) {
      return std::size_t{0};
    }
    return static_cast<std::size_t>(
        std::count_if(reference.begin(), reference.end(), [&](const Reference &other) {
          return other.address == reference[row].address;
        }));
  };
  for (int step = 0; step < 4000; ++step) {
    // Adds a row in about one step of three until there are 12, and otherwise picks a listed one.
    // On an empty list both branches give 0, which equals the size, so the first step appends and
    // no remainder by zero is taken.
    const std::size_t row = reference.size() < 12 && random() % 3 == 0
                                ? reference.size()
                                : (reference.empty() ? 0 : random() % reference.size());
    const std::string &text = addresses[random() % addresses.size()];
    // Must be taken before the reference changes, as the touched rows are found by comparing the
    // state before and after the merge.
    std::vector<bool> sharedBefore;
    for (std::size_t r = 0; r < reference.size(); ++r) {
      sharedBefore.push_back(sharing(r) >= 2);
    }
    const std::optional<Ipv4Address> address = parseIpv4(hostOfIpAddress(text));
    if (row == reference.size()) {
      reference.push_back({});
      sharedBefore.push_back(false);
    } else if (address && reference[row].address && *address != *reference[row].address) {
      ++reference[row].changes;
    }
    Reference &changed = reference[row];
    changed.address = address;
    if (address &&
        std::find(changed.seen.begin(), changed.seen.end(), *address) == changed.seen.end()) {
      changed.seen.push_back(*address);
    }
    // The reference has already grown by now, so being its last row does not prove that a row is
    // new. The second condition tells a new row, still absent from origins, from a repeated merge
    // into the last listed one.
    const std::set<std::size_t> touched = touchedRows(
        row + 1 == reference.size() && origins.size() == row ? origins.appended(row, text, 0)
                                                             : origins.replaced(row, text, 0));

    std::set<std::size_t> expectedTouched;
    for (std::size_t r = 0; r < reference.size(); ++r) {
      const std::size_t shared = sharing(r);
      ASSERT_EQ(origins.rowsSharingAddress(r), shared) << "step " << step << " row " << r;
      const std::optional<std::size_t> other = origins.otherRowWithAddress(r);
      ASSERT_EQ(other.has_value(), shared >= 2) << "step " << step << " row " << r;
      // Accepts whichever other row shares the address; the order of preference is left to the
      // table of cases.
      if (other) {
        ASSERT_NE(*other, r);
        ASSERT_EQ(reference[*other].address, reference[r].address);
      }
      const std::vector<Ipv4Address> &seen = reference[r].seen;
      std::optional<Ipv4Address> otherAddress;
      if (seen.size() >= 2) {
        // A row without a current address differs from seen[0] as well, so it names the first
        // address seen.
        otherAddress = reference[r].address == seen[0] ? seen[1] : seen[0];
      }
      ASSERT_EQ(origins.otherAddressOfMac(r), otherAddress) << "step " << step << " row " << r;
      ASSERT_EQ(origins.addressChanges(r), reference[r].changes);
      // Sharing begins at 2, so a group shrinking from 3 to 2 touches nobody, while one shrinking
      // from 2 to 1 touches the row that stays.
      if (r != row && sharedBefore[r] != (shared >= 2)) {
        expectedTouched.insert(r);
      }
    }
    ASSERT_EQ(touched, expectedTouched) << "step " << step;
  }
}

} // namespace
} // namespace vostrel
