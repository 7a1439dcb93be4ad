// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "page_fixture.hpp"

#include "ui/discoverer_style.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <vector>

using vostrel::test::announcement;
using vostrel::test::Page;

namespace {

// Must be more rows than the viewport can show at once: the paging test expects the vertical
// scroll bar to leave 0, and the End rows only prove scrolling if the last row starts out of view.
constexpr int kRows = 30;

// Indexed by column number when the title widths are measured, so the order has to match the
// header's sections from left to right.
const QStringList kTitles{QStringLiteral("IP Address"), QStringLiteral("Host Name"),
                          QStringLiteral("MAC Address"), QStringLiteral("Other Info")};

// The x of the rightmost dark pixel of the header between `left` and `right`, above the divider
// at its foot, or -1: where the drawn title ends.
int inkEnd(const QImage &header, int left, int right) {
  // Scanning from the right makes the first hit the answer. The start is clamped to the image
  // because a section may reach past it. A grey value under 128 counts as ink, which presumes dark
  // text on a light header; the two lowest pixel rows are skipped so that the divider is not taken
  // for text.
  for (int x = std::min(right, header.width() - 1); x >= left; --x) {
    for (int y = 0; y < header.height() - 2; ++y) {
      if (qGray(header.pixel(x, y)) < 128) {
        return x;
      }
    }
  }
  // With no ink found, -1 fails the caller's `end > left` check, so a title that is not drawn at
  // all fails the test too.
  return -1;
}

} // namespace

// The table as a keyboard user and a pointer user work it: the row cursor, the keys that act on
// its row, and the clicks that must change nothing.
class TestDeviceTableView : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Walks the whole focus ring: port field, tick box, refresh button, table, and back to the port
  // field. Entering the table by Tab puts the cursor on row 0 and shows it.
  void shouldTakeAndLeaveTheFocusWithTab() {
    Page p;
    QVERIFY(p.ready());
    p.listDevices(3);
    p.portField->lineEdit()->setFocus(Qt::MouseFocusReason);

    Page::press(Qt::Key_Tab);
    QVERIFY(p.box->hasFocus());
    Page::press(Qt::Key_Tab);
    QVERIFY(p.refresh->hasFocus());
    Page::press(Qt::Key_Tab);
    QVERIFY(p.table->hasFocus());
    QCOMPARE(p.table->cursorRow(), 0);
    QVERIFY(p.table->showsCursorOn(0));

    // Tab leaves the table instead of walking its cells.
    Page::press(Qt::Key_Tab);
    QVERIFY(p.portField->hasFieldFocus());
    Page::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(p.table->hasFocus());
    Page::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(p.refresh->hasFocus());
    // Showing the cursor depends on the table having the focus, so it has to vanish once Backtab
    // has moved on to the refresh button.
    QVERIFY(!p.table->showsCursorOn(0));
    QVERIFY(p.opener.asked.isEmpty());
  }

  // Qt Test runs this before the test of the same name without `_data`, then runs that test once
  // per row. Each key list starts with the cursor on row 0, so Down, Down, Up goes 0, 1, 2, 1.
  void shouldMoveTheRowCursor_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");

    QTest::newRow("Down moves one row") << QList<int>{Qt::Key_Down} << 1;
    QTest::newRow("Up undoes Down") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1;
    QTest::newRow("Up on the first row stays") << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("End goes to the last row, not the last column")
        << QList<int>{Qt::Key_End} << kRows - 1;
    QTest::newRow("Down on the last row stays")
        << QList<int>{Qt::Key_End, Qt::Key_Down} << kRows - 1;
    QTest::newRow("Home goes to the first row") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    // Down comes first so that the cursor is on row 1: a Left or Right that jumped back to the
    // first row would show up.
    QTest::newRow("Left and Right scroll and keep the row")
        << QList<int>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Left} << 1;
  }

  void shouldMoveTheRowCursor() {
    QFETCH(QList<int>, keys);
    QFETCH(int, row);

    Page p;
    QVERIFY(p.ready());
    p.listDevices(kRows);
    QVERIFY(p.tabToTable());
    for (const int key : keys) {
      Page::press(key);
    }

    QCOMPARE(p.table->cursorRow(), row);
    // The current index stays in column 0 whatever the keys were, so the cursor stands for a row
    // and not a cell.
    QCOMPARE(p.table->currentIndex().column(), 0);
    QVERIFY(p.table->showsCursorOn(row));
    // The cursor row must be in view from its top edge to its bottom edge. For End this holds only
    // if the table scrolled along with the cursor.
    const int top = p.table->rowViewportPosition(row);
    QVERIFY(top >= 0 && top + p.table->rowHeight(row) <= p.table->viewport()->height());
    // The cursor is the current index alone; moving it must neither select nor open anything.
    QVERIFY(!p.table->selectionModel()->hasSelection());
    QVERIFY(p.opener.asked.isEmpty());
  }

  void shouldPageByTheRowsInView() {
    Page p;
    QVERIFY(p.ready());
    p.listDevices(kRows);
    QVERIFY(p.tabToTable());
    // Integer division drops a row that is only partly visible: 500 pixels of viewport with
    // 30-pixel rows would give 16. The check below therefore allows one row either way.
    const int inView = p.table->viewport()->height() / p.table->rowHeight(0);

    Page::press(Qt::Key_PageDown);

    QVERIFY2(qAbs(p.table->cursorRow() - inView) <= 1,
             qPrintable(
                 QStringLiteral("row %1, %2 rows in view").arg(p.table->cursorRow()).arg(inView)));
    QVERIFY(p.table->verticalScrollBar()->value() > 0);

    Page::press(Qt::Key_PageUp);
    QCOMPARE(p.table->cursorRow(), 0);
  }

  // An empty `url` means that nothing may be opened and `report` must appear in the console
  // instead. An empty `ipReport` leaves the second device with its ordinary "rev1" text.
  void shouldOpenTheCursorRowLikeAClick_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QByteArray>("ipReport");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("report");

    QTest::newRow("Enter, unticked: the web page")
        << int(Qt::Key_Return) << false << false << QByteArray() << "http://192.168.1.2"
        << QString();
    QTest::newRow("keypad Enter, ticked: the upload page")
        << int(Qt::Key_Enter) << true << true << QByteArray() << "http://192.168.1.2/mpfsupload"
        << QString();
    QTest::newRow("Space, unticked: the web page")
        << int(Qt::Key_Space) << false << false << QByteArray() << "http://192.168.1.2"
        << QString();
    QTest::newRow("Enter on an address that is not a URI: the same report as a click")
        << int(Qt::Key_Return) << false << false << QByteArray("ip:10.0.0.7 Port:abc") << QString()
        << "Unhandled error: Invalid URI http://10.0.0.7:abc";
  }

  void shouldOpenTheCursorRowLikeAClick() {
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(bool, ticked);
    QFETCH(QByteArray, ipReport);
    QFETCH(QString, url);
    QFETCH(QString, report);

    Page p;
    QVERIFY(p.ready());
    // This first device is the wrong answer: a key that acted on row 0 instead of the cursor row
    // would ask for 192.168.1.1.
    p.deliver(announcement("dev-0", "02:1A:2B:00:00:00"), QStringLiteral("192.168.1.1"));
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01", ipReport.isEmpty() ? "rev1" : ipReport),
              QStringLiteral("192.168.1.2"));
    if (ticked) {
      QTest::mouseClick(p.box, Qt::LeftButton);
    }
    QVERIFY(p.tabToTable());
    Page::press(Qt::Key_Down);

    Page::press(key, keypad ? Qt::KeypadModifier : Qt::NoModifier);

    if (url.isEmpty()) {
      QVERIFY(p.console.anyStartsWith(report));
      QVERIFY(p.opener.asked.isEmpty());
    } else {
      // The request is compared at once, while the opening itself is waited for.
      QCOMPARE(p.opener.asked, QStringList{url});
      QTRY_COMPARE(p.opener.opened, QStringList{url});
    }
    QVERIFY(!p.table->selectionModel()->hasSelection());
    QCOMPARE(p.table->cursorRow(), 1);
  }

  void shouldShowTheCursorOnlyAfterTheKeyboard() {
    Page p;
    QVERIFY(p.ready());
    p.listDevices(4);
    // The click needs the row's position on screen, so wait until the last row has been laid out.
    QTRY_VERIFY(p.table->visualRect(p.model().index(3, 0)).isValid());

    // A click opens its row and takes the cursor there, without showing it.
    p.clickRow(2, 3);
    QCOMPARE(p.opener.asked, QStringList{QStringLiteral("http://192.168.1.3")});
    QCOMPARE(p.table->cursorRow(), 2);
    // The click landed in column 3, yet the current index goes to column 0, as it does with the
    // keys.
    QCOMPARE(p.table->currentIndex().column(), 0);
    QVERIFY(!p.table->showsCursorOn(2));
    QVERIFY(!p.table->selectionModel()->hasSelection());

    // The keys go on from the clicked row, and now show where they are.
    Page::press(Qt::Key_Down);
    QVERIFY(p.table->showsCursorOn(3));
    // Another click hides it again.
    p.clickRow(0);
    // Only the last entry is compared, since the first click has already left one in the list.
    QCOMPARE(p.opener.asked.last(), QStringLiteral("http://192.168.1.1"));
    QVERIFY(!p.table->showsCursorOn(0));
    QVERIFY(!p.table->showsCursorOn(3));
  }

  void shouldCopyTheCursorRowWithCtrlC() {
    Page p;
    QVERIFY(p.ready());
    p.listDevices(2);
    QVERIFY(p.tabToTable());
    Page::press(Qt::Key_Down);
    // Emptied first, so that text left over from before cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();

    Page::press(Qt::Key_C, Qt::ControlModifier);

    // The four columns in display order, joined by tabs, with no line break at the end.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("192.168.1.2\tdev-1\t02:1A:2B:00:00:01\trev1"));
  }

  void shouldCloseTheWindowWithCtrlQ_data() {
    QTest::addColumn<bool>("fromTheTable");
    QTest::newRow("focus in the port field") << false;
    QTest::newRow("focus in the table") << true;
  }

  void shouldCloseTheWindowWithCtrlQ() {
    QFETCH(bool, fromTheTable);

    Page p;
    QVERIFY(p.ready());
    p.listDevices(1);
    if (fromTheTable) {
      QVERIFY(p.tabToTable());
    } else {
      p.portField->lineEdit()->setFocus();
    }

    Page::press(Qt::Key_Q, Qt::ControlModifier);

    // Waits, because the window need not be hidden by the time the key press returns.
    QTRY_VERIFY(!p.page->isVisible());
    QVERIFY(p.opener.asked.isEmpty());
  }

  void shouldShowWholeColumnTitlesBeforeTheFirstRow_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("extraPoints");
    QTest::newRow("standard window") << QSize(1280, 720) << 0;
    QTest::newRow("large window") << QSize(1500, 950) << 0;
    QTest::newRow("larger font after start") << QSize(1280, 720) << 6;
  }

  void shouldShowWholeColumnTitlesBeforeTheFirstRow() {
    QFETCH(QSize, window);
    QFETCH(int, extraPoints);

    Page p;
    p.page->resize(window);
    QVERIFY(p.ready());
    if (extraPoints != 0) {
      QFont larger = p.table->font();
      larger.setPointSize(larger.pointSize() + extraPoints);
      // Set on the table after the window is up, so the header has to pick up the new font and
      // widen its sections by itself.
      p.table->setFont(larger);
    }
    // After a discovery, too: emptying the list starts again from the titles.
    for (const bool afterRefresh : {false, true}) {
      if (afterRefresh) {
        p.listDevices(1);
        QTest::mouseClick(p.refresh, Qt::LeftButton);
        QTRY_COMPARE(p.model().rowCount(), 0);
      }
      QHeaderView *titles = p.table->horizontalHeader();
      QFont bold = titles->font();
      // Measured in DemiBold, so a section sized for a lighter weight of the same font would come
      // out too narrow.
      bold.setWeight(QFont::DemiBold);
      const QFontMetrics metrics(bold);
      // Lets pending layout and resize events run, so that the picture and the section sizes read
      // below belong to the same state.
      QCoreApplication::processEvents();
      const QImage drawn = titles->grab().toImage();
      int total = 0;
      for (int column = 0; column < kTitles.size(); ++column) {
        const int left = titles->sectionViewportPosition(column);
        const int width = titles->sectionSize(column);
        const int whole = metrics.horizontalAdvance(kTitles.at(column)) +
                          2 * vostrel::DiscovererStyle::kCellPadding;
        QVERIFY2(width >= whole, qPrintable(QStringLiteral("%1: %2 wide, its title needs %3")
                                                .arg(kTitles.at(column))
                                                .arg(width)
                                                .arg(whole)));
        // The title is drawn whole: its last stroke stays clear of the section's right edge.
        const int end = inkEnd(drawn, left, left + width - 1);
        // The ink must end at least half a cell padding before the section's right edge. With a
        // section at 0, 100 wide, and a padding of 12, `end` has to lie between 1 and 93.
        QVERIFY2(end > left && end < left + width - vostrel::DiscovererStyle::kCellPadding / 2,
                 qPrintable(QStringLiteral("%1 drawn up to x=%2 in [%3, %4)")
                                .arg(kTitles.at(column))
                                .arg(end)
                                .arg(left)
                                .arg(left + width)));
        total += width;
      }
      // Otherwise the table is only as wide as its content.
      QVERIFY(total < p.table->viewport()->width());
      QCOMPARE(titles->sectionViewportPosition(0), 0);
    }
  }

  void shouldChangeNothingOnAClickOnAColumnTitle() {
    Page p;
    QVERIFY(p.ready());
    // The later name and higher address arrive first, so an ascending sort by either column would
    // swap the rows.
    p.deliver(announcement("zulu", "02:1A:2B:00:00:01"), QStringLiteral("192.168.1.9"));
    p.deliver(announcement("alpha", "02:1A:2B:00:00:02"), QStringLiteral("192.168.1.1"));
    QHeaderView *titles = p.table->horizontalHeader();
    QTRY_VERIFY(titles->sectionSize(3) > 0);
    std::vector<int> widths;
    for (int column = 0; column < 4; ++column) {
      widths.push_back(titles->sectionSize(column));
    }

    // The middle of a title is clear of the section borders, where a header takes a press as the
    // start of a resize. The double click covers what a single one might not trigger.
    for (int column = 0; column < 4; ++column) {
      const QPoint title(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                         titles->height() / 2);
      QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
      QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {}, title);
    }

    QCOMPARE(p.model().text(0, 1), QStringLiteral("zulu"));
    QCOMPARE(p.model().text(1, 1), QStringLiteral("alpha"));
    QVERIFY(!titles->isSortIndicatorShown());
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(titles->sectionSize(column), widths.at(static_cast<std::size_t>(column)));
    }
    QVERIFY(p.opener.asked.isEmpty());
    QVERIFY(!p.table->selectionModel()->hasSelection());
    // No row was clicked and no key pressed, so there is still no cursor row.
    QCOMPARE(p.table->cursorRow(), -1);
  }
};

// Supplies `main` with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDeviceTableView)
#include "tst_device_table_view.moc"
