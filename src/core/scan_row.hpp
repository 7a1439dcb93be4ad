// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_record.hpp"
#include "core/utf8_text.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace vostrel {

// One row to print: a listed record and where its latest answer came from. The interface name
// is the system's; the sender is network text like the record's values (one char per byte);
// `seen` is when it last answered, as utcTimeText writes it; the warning holds the sentences
// that say what the row's marks mean. Each is empty when not known.
struct ScanRow {
  const DeviceRecord *record = nullptr;
  Utf8Text interfaceName;
  std::string from;
  Utf8Text warning;
  std::string seen;
};

// Fills `row` with row `index` of the list, reusing the room its strings already have.
using ScanRowSource = std::function<void(std::size_t index, ScanRow &row)>;

} // namespace vostrel
