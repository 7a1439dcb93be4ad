// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/device_record.hpp"

#include <stdexcept>

namespace vostrel {

// Finds the key's position in kKeys and leaves the choice of field to column(), so the cases there
// must keep the order of kKeys.
const std::string &DeviceRecord::value(std::string_view key) const {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) {
      return column(i);
    }
  }
  throw std::out_of_range("DeviceRecord has no key \"" + std::string(key) + "\"");
}

const std::string &DeviceRecord::column(std::size_t index) const {
  switch (index) {
  case 0:
    return ipAddress;
  case 1:
    return hostName;
  case 2:
    return macAddress;
  case 3:
    return otherInfo;
  default:
    throw std::out_of_range("DeviceRecord has no column " + std::to_string(index));
  }
}

std::size_t DeviceRecord::textBytes() const noexcept {
  // Counts characters, not capacity: texts of 8, 3, 17 and 0 bytes give 28.
  return ipAddress.size() + hostName.size() + macAddress.size() + otherInfo.size();
}

} // namespace vostrel
