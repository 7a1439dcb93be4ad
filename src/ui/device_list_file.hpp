#pragma once

#include "core/device_list_writer.hpp"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vostrel {

// The name of the interface that row N's latest answer arrived on, when it is known.
using InterfaceOfRow = std::function<std::optional<std::string>(std::size_t row)>;

// The device list as text in `format` (UTF-8, no byte-order mark). With `interfaceOf`, JSON Lines
// carries "interface" where it is known, and CSV gains an "Interface" column when any row knows it.
[[nodiscard]] QByteArray deviceListBytes(std::span<const DeviceRecord> records, ExportFormat format,
                                         const InterfaceOfRow &interfaceOf = {});

// Writes the list to `path` in `format` atomically: the file appears, or replaces the one there,
// only once every byte is written, and a failure leaves no part of a file behind. Returns why it
// failed, or an empty text.
[[nodiscard]] QString saveDeviceList(const QString &path, std::span<const DeviceRecord> records,
                                     ExportFormat format, const InterfaceOfRow &interfaceOf = {});

} // namespace vostrel
