#pragma once

#include "core/device_list_writer.hpp"

#include <QString>

#include <span>

namespace vostrel {

// The device list as text in `format` (UTF-8, no byte-order mark).
[[nodiscard]] QByteArray deviceListBytes(std::span<const DeviceRecord> records,
                                         ExportFormat format);

// Writes the list to `path` in `format` atomically: the file appears, or replaces the one there,
// only once every byte is written, and a failure leaves no part of a file behind. Returns why it
// failed, or an empty text.
[[nodiscard]] QString saveDeviceList(const QString &path, std::span<const DeviceRecord> records,
                                     ExportFormat format);

} // namespace vostrel
