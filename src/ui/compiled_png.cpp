// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/compiled_png.hpp"

#include <QImageReader>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace vostrel {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kSignatureSize = 8;
constexpr int kRgbaBytes = 4;

} // namespace

// What assets/store-png writes: 8-bit RGBA, one IDAT chunk holding a zlib stream of stored
// blocks, no row filters. Lengths are checked, not the checksums: the bytes are the program's own.
std::optional<QImage> readStoredPng(QByteArrayView file) {
  if (file.size() < kSignatureSize ||
      std::memcmp(file.constData(), kSignature, kSignatureSize) != 0) {
    return std::nullopt;
  }
  const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
  qsizetype at = kSignatureSize;
  quint32 width = 0;
  quint32 height = 0;
  std::optional<QByteArrayView> stream;
  while (at + 12 <= file.size()) {
    const quint32 length = qFromBigEndian<quint32>(bytes + at);
    const QByteArrayView kind(file.constData() + at + 4, 4);
    if (length > static_cast<quint32>(file.size() - at - 12)) {
      return std::nullopt;
    }
    const uchar *body = bytes + at + 8;
    if (kind == "IHDR") {
      // Depth 8, colour type 6 (RGBA), deflate, adaptive filters, not interlaced.
      if (length != 13 || body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 ||
          body[12] != 0) {
        return std::nullopt;
      }
      width = qFromBigEndian<quint32>(body);
      height = qFromBigEndian<quint32>(body + 4);
    } else if (kind == "IDAT") {
      if (stream) {
        return std::nullopt;
      }
      stream = QByteArrayView(body, length);
    } else if (kind == "IEND") {
      break;
    }
    at += 12 + static_cast<qsizetype>(length);
  }
  if (!stream || width == 0 || height == 0 || width > 4096 || height > 4096) {
    return std::nullopt;
  }
  const qsizetype stride = static_cast<qsizetype>(width) * kRgbaBytes;
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
  if (image.isNull()) {
    return std::nullopt;
  }
  // The zlib header (deflate, no preset dictionary), then stored blocks up to the final one.
  const auto *data = reinterpret_cast<const uchar *>(stream->data());
  if (stream->size() < 2 || (data[0] & 0x0F) != 8 || (data[1] & 0x20) != 0 ||
      ((data[0] << 8) | data[1]) % 31 != 0) {
    return std::nullopt;
  }
  qsizetype in = 2;
  qsizetype out = 0;
  const qsizetype rows = static_cast<qsizetype>(height) * (1 + stride);
  bool last = false;
  while (!last) {
    if (in + 5 > stream->size() || (data[in] & 0x06) != 0) {
      return std::nullopt;
    }
    last = (data[in] & 0x01) != 0;
    const quint16 blockLength = qFromLittleEndian<quint16>(data + in + 1);
    if (static_cast<quint16>(~blockLength) != qFromLittleEndian<quint16>(data + in + 3) ||
        in + 5 + blockLength > stream->size() || out + blockLength > rows) {
      return std::nullopt;
    }
    for (qsizetype i = 0; i < blockLength;) {
      const qsizetype row = (out + i) / (1 + stride);
      const qsizetype column = (out + i) % (1 + stride);
      if (column == 0) {
        if (data[in + 5 + i] != 0) {
          return std::nullopt; // a filtered row
        }
        ++i;
        continue;
      }
      const qsizetype run = std::min(blockLength - i, 1 + stride - column);
      std::memcpy(image.scanLine(static_cast<int>(row)) + column - 1, data + in + 5 + i,
                  static_cast<std::size_t>(run));
      i += run;
    }
    in += 5 + blockLength;
    out += blockLength;
  }
  if (out != rows) {
    return std::nullopt;
  }
  // The format the toolkit's own reader gives, so that every later step draws the same pixels.
  return image.convertToFormat(QImage::Format_ARGB32);
}

QImage readCompiledPng(const QString &path) {
  // An uncompressed resource is read where it lies in the program, without a copy.
  const QResource resource(path);
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
    if (std::optional<QImage> stored =
            readStoredPng(QByteArrayView(resource.data(), resource.size()))) {
      return *std::move(stored);
    }
  }
  QImageReader reader(path, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

} // namespace vostrel
