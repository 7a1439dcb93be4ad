// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vostrel {

// Names each row of a parameterised table after what the row proves (its `name` member).
template <class Row> std::string rowName(const testing::TestParamInfo<Row> &row) {
  return row.param.name;
}

} // namespace vostrel
