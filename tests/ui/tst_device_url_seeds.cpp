// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "device_url_check.hpp"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>
#include <string>

// The URL fuzz target's seed corpus, replayed as rows: every seed keeps every property.
class TestDeviceUrlSeeds : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldKeepEveryPropertyForEverySeed_data() {
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(VOSTREL_FUZZ_CORPUS_DIR "/device_url"));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // entryList gives an empty list for a missing directory as well as for an empty one, so a
    // wrong corpus path fails here and is named in the message.
    QVERIFY2(!names.isEmpty(), qPrintable(corpus.path()));
    for (const QString &name : names) {
      QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }
  }

  void shouldKeepEveryPropertyForEverySeed() {
    QFETCH(QString, path);
    QFile seed(path);
    QVERIFY(seed.open(QIODevice::ReadOnly));
    const QByteArray bytes = seed.readAll();

    // The check gets a pointer into bytes, which therefore has to outlive the call.
    const std::optional<std::string> broken =
        vostrel::fuzz::checkDeviceUrl({reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())});
    // No value means that every property held. value_or is needed because the message may be built
    // even when the check passes, and there is no text to read then.
    QVERIFY2(!broken, broken.value_or(std::string()).c_str());
  }
};

QTEST_APPLESS_MAIN(TestDeviceUrlSeeds)
#include "tst_device_url_seeds.moc"
