// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vostrel {

// A PNG picture from the program's own resources, as the toolkit's PNG reader gives it (ARGB32),
// read before the first frame. A stored PNG (assets/store-png), kept uncompressed in the
// resources, is taken as it lies: no decoding library is loaded or run. Any other PNG is read as
// PNG, without asking the image plugins whether they know it better: that probing loads every
// plugin (and the JPEG library with one of them). A null image when the picture is missing.
[[nodiscard]] QImage readCompiledPng(const QString &path);

// The pixels of a stored PNG as the toolkit's PNG reader gives them, or nothing for any other
// bytes (a compressed or filtered PNG, another kind of PNG, a cut-off file).
[[nodiscard]] std::optional<QImage> readStoredPng(QByteArrayView file);

} // namespace vostrel
