// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_list_writer.hpp"
#include "core/utf8_text.hpp"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vostrel {

// The name of the interface that row N's latest answer arrived on, when it is known.
using InterfaceOfRow = std::function<std::optional<Utf8Text>(std::size_t row)>;

// The device list as text in `format` (UTF-8, no byte-order mark). With `interfaceOf`, JSON Lines
// carries "interface" where it is known, and CSV gains an "Interface" column when any row knows it.
[[nodiscard]] QByteArray deviceListBytes(std::span<const DeviceRecord> records, ExportFormat format,
                                         const InterfaceOfRow &interfaceOf = {});

// Writes the list to `path` in `format` atomically: the file appears, or replaces the one there,
// only once every byte has reached it, and a failure leaves the old file as it was and no part of
// a new one behind. A `path` that exists and is not a regular file (a FIFO, a device, a folder)
// is refused and left alone. Returns why it failed (the system's reason where it gave one), or
// an empty text.
[[nodiscard]] QString saveDeviceList(const QString &path, std::span<const DeviceRecord> records,
                                     ExportFormat format, const InterfaceOfRow &interfaceOf = {});

// The format a typed file name asks for: ".csv" is CSV, ".jsonl" and ".json" are JSON Lines
// (in any letter case); any other name is written in the `selected` format.
[[nodiscard]] ExportFormat exportFormatOfName(const QString &fileName, ExportFormat selected);

} // namespace vostrel
