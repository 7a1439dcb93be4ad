// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QString>

namespace vostrel {

// A PNG picture from the program's own resources, read as PNG without asking the image plugins
// whether they know it better: that probing loads every plugin (and the JPEG library with one of
// them) and cost more at start-up than decoding the pictures. A null image when it is missing.
[[nodiscard]] QImage readCompiledPng(const QString &path);

} // namespace vostrel
