// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_list.hpp"
#include "core/scan_row.hpp"
#include "discovery/device_origins.hpp"

#include <QString>

#include <cstddef>
#include <string>

namespace vostrel {

// The rows of the listed devices with where each answered from and what its marks mean, filled
// one at a time (a ScanRowSource) so that a large list is printed without a second copy of it.
class ScanRowFiller {
public:
  ScanRowFiller(const DeviceList &devices, const DeviceOrigins &origins)
      : devices_(devices), origins_(origins) {}
  void operator()(std::size_t index, ScanRow &row) { fill(index, row, true); }
  // As a row source does, leaving the warning empty without `withWarning`: wording the marks
  // costs more than the rest of the row, and a watch needs it for its events only.
  void fill(std::size_t index, ScanRow &row, bool withWarning);
  // The sentences of the row's marks, as `fill` words them.
  void fillWarning(std::size_t index, Utf8Text &warning) const;

private:
  const DeviceList &devices_;
  const DeviceOrigins &origins_;
  // Rows mostly share a few interfaces: each name is converted once. Kept by name, not by
  // address: a watch's list (and the interfaces it looked up) is emptied every round.
  QString lastInterface_;
  Utf8Text lastInterfaceName_;
};

} // namespace vostrel
