// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/compiled_png.hpp"

#include <QImageReader>

namespace vostrel {

QImage readCompiledPng(const QString &path) {
  QImageReader reader(path, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

} // namespace vostrel
