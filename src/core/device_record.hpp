// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vostrel {

// One discovered device. Every value is network text: one char per received byte (ISO 8859-1),
// never UTF-8. "Other Info" holds 7-bit characters only.
struct DeviceRecord {
  std::string ipAddress;
  std::string hostName;
  std::string macAddress;
  std::string otherInfo;

  // The column titles, which are also the keys of the four values, in column order.
  static constexpr std::array<std::string_view, 4> kKeys{"IP Address", "Host Name", "MAC Address",
                                                         "Other Info"};

  // The value under a key of kKeys; throws std::out_of_range for any other key.
  [[nodiscard]] const std::string &value(std::string_view key) const;
  // The value of column 0..3, in kKeys order.
  [[nodiscard]] const std::string &column(std::size_t index) const;

  // Bytes of text the record holds (what the device list counts against its bound).
  [[nodiscard]] std::size_t textBytes() const noexcept;

  friend bool operator==(const DeviceRecord &, const DeviceRecord &) = default;
};

} // namespace vostrel
