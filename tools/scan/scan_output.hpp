#pragma once

#include "scan_options.hpp"

#include "core/device_list.hpp"
#include "core/device_record.hpp"

#include <string>
#include <vector>

namespace vostrel::scan {

// Where a listed device's latest answer came from. Both are network text like the record's
// values (one char per byte); empty when not known.
struct RowOrigin {
  std::string interfaceName;
  std::string from;
};

struct ScanRow {
  const DeviceRecord *record;
  const RowOrigin *origin;
};

// The rows to print: in order of arrival or sorted (ties keep their order of arrival), at most
// `limit` of them. `origins` holds one entry per listed record.
[[nodiscard]] std::vector<ScanRow> resultRows(const DeviceList &devices,
                                              const std::vector<RowOrigin> &origins,
                                              SortOrder order, std::size_t limit);

// Everything standard output carries. Table: a header and one line per row, the columns aligned
// (a cell wider than kMaxAlignedWidth pushes only its own line out) and every cell escaped as on
// the console; nothing at all without rows. JSON Lines and CSV: the device list writers with
// "interface" and "from" added; CSV always starts with its header row.
[[nodiscard]] std::string formatResults(const std::vector<ScanRow> &rows, OutputFormat format);

// Columns are padded to the widest cell up to this many characters: one hostile cell of 65,000
// characters must not pad every other line to its width.
inline constexpr std::size_t kMaxAlignedWidth = 48;

} // namespace vostrel::scan
