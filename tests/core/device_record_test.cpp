// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/device_record.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vostrel {
namespace {

// One constant DeviceRecord, shared by the tests, is read by column title, by column index and as
// a total length. The title list fixes the column order, so both ways of access are held against
// it, and a title or index outside it has to throw.
const DeviceRecord kRecord{"10.0.0.7:81", "host", "02:1A:2B:00:00:01", "info"};

TEST(DeviceRecord, valuesAreFoundByColumnTitleInColumnOrder) {
  ASSERT_EQ(DeviceRecord::kKeys.size(), 4u);
  EXPECT_EQ(DeviceRecord::kKeys[0], "IP Address");
  EXPECT_EQ(DeviceRecord::kKeys[1], "Host Name");
  EXPECT_EQ(DeviceRecord::kKeys[2], "MAC Address");
  EXPECT_EQ(DeviceRecord::kKeys[3], "Other Info");
  EXPECT_EQ(kRecord.value("IP Address"), "10.0.0.7:81");
  EXPECT_EQ(kRecord.value("Host Name"), "host");
  EXPECT_EQ(kRecord.value("MAC Address"), "02:1A:2B:00:00:01");
  EXPECT_EQ(kRecord.value("Other Info"), "info");
  for (std::size_t i = 0; i < DeviceRecord::kKeys.size(); ++i) {
    // Comparing addresses shows that both lookups return the same stored string; equal copies
    // would not pass.
    EXPECT_EQ(&kRecord.column(i), &kRecord.value(DeviceRecord::kKeys[i]));
  }
}

TEST(DeviceRecord, unknownKeyOrColumnThrows) {
  // Titles match by exact case: this key differs from "IP Address" in nothing else.
  EXPECT_THROW(static_cast<void>(kRecord.value("ip address")), std::out_of_range);
  EXPECT_THROW(static_cast<void>(kRecord.column(4)), std::out_of_range);
}

TEST(DeviceRecord, textBytesCountsAllFourValues) {
  EXPECT_EQ(kRecord.textBytes(), 11u + 4u + 17u + 4u);
}

} // namespace
} // namespace vostrel
