// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/compiled_png.hpp"

#include <QFile>
#include <QImageReader>
#include <QResource>
#include <QTest>

using vostrel::readCompiledPng;
using vostrel::readStoredPng;

namespace {

QString source(const char *path) {
  return QStringLiteral(VOSTREL_SOURCE_DIR "/") + QLatin1String(path);
}

QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage readByToolkit(const QString &path) {
  QImageReader reader(path);
  return reader.read();
}

// The offset of the first row's filter byte in a file that assets/store-png wrote: signature,
// IHDR chunk, IDAT length and type, zlib header, stored-block header.
constexpr qsizetype kFirstFilterByte = 8 + 25 + 8 + 2 + 5;

} // namespace

class TestCompiledPng : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The pictures the window reads before its first frame are stored PNGs, so they are taken as
  // they lie; the pixels and their format are the toolkit's reader's, so nothing drawn changes.
  void storedPicturesReadAsTheToolkitReadsThem_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("logo") << source("assets/images/logo.png");
    QTest::newRow("smallest window icon") << source("assets/icons/16.png");
    QTest::newRow("largest window icon") << source("assets/icons/128.png");
  }
  void storedPicturesReadAsTheToolkitReadsThem() {
    QFETCH(QString, path);
    const std::optional<QImage> stored = readStoredPng(bytesOf(path));
    QVERIFY(stored.has_value());
    const QImage expected = readByToolkit(path);
    QCOMPARE(stored->format(), expected.format());
    QCOMPARE(*stored, expected);
  }

  void compiledLogoIsUncompressedAndReadWhole() {
    const QString path = QStringLiteral(":/assets/images/logo.png");
    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
    QCOMPARE(readCompiledPng(path), readByToolkit(source("assets/images/logo.png")));
  }

  // Anything else is left to the toolkit's reader, or is no picture at all.
  void otherBytesAreNotTakenAsStored_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray stored = bytesOf(source("assets/icons/16.png"));
    QVERIFY(stored.size() > kFirstFilterByte);
    QByteArray filtered = stored;
    filtered[kFirstFilterByte] = 1;
    QTest::newRow("compressed") << bytesOf(source("assets/icons/256.png"));
    QTest::newRow("a filtered row") << filtered;
    QTest::newRow("cut off in the pixels") << stored.left(stored.size() / 2);
    QTest::newRow("cut off in the header") << stored.left(20);
    QTest::newRow("not a PNG") << QByteArray("GIF89a, or anything at all");
    QTest::newRow("empty") << QByteArray();
  }
  void otherBytesAreNotTakenAsStored() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!readStoredPng(bytes).has_value());
  }

  void aCompressedPngIsReadAsPng() {
    const QString path = source("assets/icons/256.png");
    const QImage read = readCompiledPng(path);
    QCOMPARE(read.size(), QSize(256, 256));
    QCOMPARE(read, readByToolkit(path));
    QVERIFY(readCompiledPng(QStringLiteral(":/no/such/picture.png")).isNull());
  }
};

QTEST_MAIN(TestCompiledPng)
#include "tst_compiled_png.moc"
