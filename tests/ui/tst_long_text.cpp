// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/long_text.hpp"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>

using vostrel::LongText;

class TestLongText : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldMeasureShortTextsExactlyAndLongOnesClosely() {
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const LongText measure(font);

    const QString shortText = QStringLiteral("00:1A:2B:00:00:01 caf\u00E9");
    QCOMPARE(measure.width(shortText), metrics.horizontalAdvance(shortText));

    const QString longText = QStringLiteral("Firmware v1.2 \u00E9 ").repeated(1000);
    const int shaped = metrics.horizontalAdvance(longText);
    // Per-character advances leave out kerning and the hinting of shaped runs: a column may be
    // a little wider than its text, never visibly off.
    QVERIFY2(qAbs(measure.width(longText) - shaped) <= shaped / 50,
             qPrintable(QStringLiteral("%1 vs %2").arg(measure.width(longText)).arg(shaped)));
  }

  void shouldCoverTheVisibleRangeWithTheSpanItDraws_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("start of the text") << 0 << 300;
    QTest::newRow("middle of the text") << 20000 << 21280;
    QTest::newRow("past the end") << 10000000 << 10000100;
  }

  void shouldCoverTheVisibleRangeWithTheSpanItDraws() {
    QFETCH(int, left);
    QFETCH(int, right);
    const LongText measure(QGuiApplication::font());
    QString text;
    for (int i = 0; i < 20000; ++i) {
      text.append(QChar(static_cast<char16_t>(0x21 + i % 90)));
    }

    const LongText::Span span = measure.visibleSpan(text, left, right);
    const int total = measure.width(text);
    QVERIFY(span.offset <= left || span.start == text.size());
    QVERIFY(span.length < text.size() / 4);
    // Where the text reaches the range, the drawn part reaches its right edge too.
    if (left < total) {
      int reach = span.offset;
      for (qsizetype i = span.start; i < span.start + span.length; ++i) {
        reach += measure.width(QStringView(text).mid(i, 1));
      }
      QVERIFY(reach >= std::min(right, total));
    }
  }
};

QTEST_MAIN(TestLongText)
#include "tst_long_text.moc"
