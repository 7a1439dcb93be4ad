// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_text.hpp"

#include <QChar>
#include <QTest>

// The console's allow list, held against Qt's own Unicode tables for every code point.
class TestConsoleCodePoints : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldShowExactlyTheVisibleCharactersAndTheSpace() {
    // The table is written from the Unicode version that this Qt knows; a newer Qt fails here
    // until the table is written again.
    QCOMPARE(QChar::currentUnicodeVersion(), QChar::Unicode_14_0);
    int wrong = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
      const bool variationSelector =
          (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
      bool hidden = variationSelector;
      switch (QChar::category(cp)) {
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Other_PrivateUse:
      case QChar::Other_NotAssigned:
      case QChar::Separator_Line:
      case QChar::Separator_Paragraph:
        hidden = true;
        break;
      case QChar::Separator_Space:
        hidden = cp != U' ';
        break;
      default:
        break;
      }
      if (vostrel::isShownAsIs(cp) == hidden && ++wrong <= 10) {
        qWarning("U+%04X is %s", static_cast<unsigned>(cp), hidden ? "shown" : "escaped");
      }
    }
    QCOMPARE(wrong, 0);
  }
};

QTEST_MAIN(TestConsoleCodePoints)
#include "tst_console_code_points.moc"
