// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "console_capture.hpp"
#include "discovery/discover_page_state.hpp"
#include "fake_socket_layer.hpp"
#include "fake_url_opener.hpp"
#include "page_fixture.hpp"
#include "ui/device_table_model.hpp"
#include "ui/device_table_view.hpp"
#include "ui/discover_page.hpp"
#include "ui/logo_banner.hpp"
#include "ui/outlined_field.hpp"
#include "ui/theme.hpp"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <stdexcept>
#include <vector>

using vostrel::DeviceTableModel;
using vostrel::DeviceTableView;
using vostrel::DiscoverPage;
using vostrel::LogoBanner;
using vostrel::OutlinedField;
using vostrel::test::announcement;
using vostrel::test::ConsoleCapture;
using vostrel::test::FakeSocketLayer;
using vostrel::test::FakeUrlOpener;
using vostrel::test::macOf;
using vostrel::test::Page;
namespace theme = vostrel::theme;

namespace {

// Drives the discovery page through its widgets and checks what reaches the fakes around it. Each
// test builds its own Page fixture and waits for ready(), so nothing carries over between tests.
// deliver() plays the devices, and Qt Test clicks and keys play the user. Results are read from
// the model, geometry, pixels, recorded binds and requests, the fake opener and the captured
// console. Effects that may need the event loop, such as launches, focus and column widths, are
// awaited with QTRY macros. For isGrey, grey means equal channels below 250, so white does not
// count.
bool isGrey(const QColor &colour) {
  return colour.red() == colour.green() && colour.green() == colour.blue() && colour.red() < 250;
}

} // namespace

class TestDiscoverPage : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldShowTheInitialPage() {
    Page p;
    QVERIFY(p.ready());

    QVERIFY(!p.logo->pixmap().isNull());
    // The device-independent size has the pixel ratio divided out, so 70 also holds on a
    // high-density screen, where the pixmap has more pixels.
    QCOMPARE(p.logo->pixmap().deviceIndependentSize().height(), 70.0);
    QCOMPARE(p.logo->height(), 70);
    QCOMPARE(p.logo->mapTo(p.banner, p.logo->rect().center()).x(), p.banner->rect().center().x());
    QCOMPARE(p.portField->text(), QStringLiteral("30303"));
    QCOMPARE(p.portField->labelText(), QStringLiteral("Enter Port"));
    QVERIFY(p.portField->isLabelFloating());
    QVERIFY(!p.box->isChecked());
    QCOMPARE(p.label->text(), QStringLiteral("Upload Webpages"));
    QCOMPARE(p.refresh->text(), QStringLiteral("Refresh"));
    QVERIFY(p.refresh->isEnabled());

    QCOMPARE(p.model().rowCount(), 0);
    QCOMPARE(p.model().columnCount(), 4);
    const QStringList titles{QStringLiteral("IP Address"), QStringLiteral("Host Name"),
                             QStringLiteral("MAC Address"), QStringLiteral("Other Info")};
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(p.model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
               titles.at(column));
    }
    QVERIFY(p.table->horizontalHeader()->isVisible());
    QVERIFY(!p.table->verticalHeader()->isVisible());
    QVERIFY(!p.table->isSortingEnabled());
    QVERIFY(!p.table->horizontalHeader()->sectionsClickable());
    // Opening the page sends nothing: a request has to wait for Enter or Refresh.
    QVERIFY(p.socket().sent.empty());
  }

  void shouldLayOutTheControlsAtTheirSizes() {
    Page p;
    QVERIFY(p.ready());

    QCOMPARE(p.portField->size(), QSize(95, 40));
    QCOMPARE(p.tableArea->height(), 550);
    QCOMPARE(p.tableArea->width(), p.page->width());
    QCOMPARE(p.table->horizontalHeader()->height(), 40);

    const QRect field = p.portField->geometry();
    const QRect box = p.box->geometry();
    const QRect label = p.label->geometry();
    const QRect refresh = p.refresh->geometry();
    // QRect::bottom() and right() name the last pixel inside the rectangle, hence the extra 1: a
    // banner ending at 89 and a field starting at 100 are 10 apart.
    QCOMPARE(field.top() - p.banner->geometry().bottom() - 1, 10);
    QCOMPARE(box.left() - field.right() - 1, 10);
    QCOMPARE(label.left(), box.right() + 1);
    QCOMPARE(refresh.left() - label.right() - 1, 10);
    // The controls are centred as one group, from the field's left edge to the button's right
    // edge. Integer halves can differ by a pixel, so one is allowed.
    QVERIFY(qAbs((field.left() + refresh.right()) / 2 - p.page->width() / 2) <= 1);
    QVERIFY(p.tableArea->geometry().top() - refresh.bottom() - 1 >= 10);
  }

  void shouldNameEveryControlForScreenReaders() {
    Page p;
    QVERIFY(p.ready());

    QCOMPARE(p.portField->lineEdit()->accessibleName(), QStringLiteral("Enter Port"));
    QCOMPARE(p.box->accessibleName(), QStringLiteral("Upload Webpages"));
    QCOMPARE(p.refresh->accessibleName(), QStringLiteral("Refresh"));
    QVERIFY(!p.table->accessibleName().isEmpty());

    // Qt owns the returned interface, so the test must not delete it. Each pointer is checked
    // before use because a failed QVERIFY leaves the method.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(p.table);
    QVERIFY(table != nullptr);
    QVERIFY(table->tableInterface() != nullptr);
    QCOMPARE(table->tableInterface()->columnCount(), 4);
    QCOMPARE(table->tableInterface()->columnDescription(0), QStringLiteral("IP Address"));
    QCOMPARE(table->tableInterface()->columnDescription(3), QStringLiteral("Other Info"));
  }

  void shouldAskForANumericKeyboardWithoutFilteringInput() {
    Page p;
    QVERIFY(p.ready());
    QLineEdit *edit = p.portField->lineEdit();

    // The hint only suggests a keyboard. ImhDigitsOnly, a validator or an input mask would each
    // limit what can be entered, and a text such as 30304x has to reach the page unchanged.
    QVERIFY(edit->inputMethodHints().testFlag(Qt::ImhPreferNumbers));
    QVERIFY(!edit->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    QVERIFY(edit->validator() == nullptr);
    QVERIFY(edit->inputMask().isEmpty());
  }

  void shouldChangeOnlyThePortTextWhileTyping() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QLineEdit *edit = p.typePort(QStringLiteral("30304x"));
    // Focus leaving the field is not a submission.
    p.page->setFocus();
    QTRY_VERIFY(!edit->hasFocus());

    QCOMPARE(p.page->state().portInput(), QStringLiteral("30304x"));
    // The single bind dates from the opening of the page. Neither the typing nor the loss of focus
    // adds another, sends a request or clears the row.
    QCOMPARE(p.layer.bindRequests, std::vector<std::int64_t>{30303});
    QVERIFY(p.socket().sent.empty());
    QCOMPARE(p.model().rowCount(), 1);
  }

  void shouldRebindAndResendOnEnter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::vector<std::int64_t>>("binds");

    QTest::newRow("new port: rebind, then request from the new socket")
        << QStringLiteral("30304") << std::vector<std::int64_t>{30303, 30304};
    QTest::newRow("same port: request without a rebind")
        << QStringLiteral("30303") << std::vector<std::int64_t>{30303};
  }

  // Enter clears the table and sends one request to the typed port in both rows; only a changed
  // port adds a bind. The last entry of binds is therefore the expected local port either way:
  // 30304 after the rebind, 30303 without one.
  void shouldRebindAndResendOnEnter() {
    QFETCH(QString, typed);
    QFETCH(std::vector<std::int64_t>, binds);

    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QTest::keyClick(p.typePort(typed), Qt::Key_Return);

    QCOMPARE(p.layer.bindRequests, binds);
    QCOMPARE(p.model().rowCount(), 0);
    QCOMPARE(p.socket().localPort(), binds.back());
    QCOMPARE(p.socket().sent.size(), 1u);
    QCOMPARE(p.socket().sent[0].port, typed.toLongLong());
  }

  // The port is typed but not submitted, so the two ports part: Refresh sends to 30304 while the
  // socket stays bound to 30303.
  void shouldOnlyResendOnRefresh() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    (void)p.typePort(QStringLiteral("30304"));

    QTest::mouseClick(p.refresh, Qt::LeftButton);

    QCOMPARE(p.layer.bindRequests, std::vector<std::int64_t>{30303});
    QCOMPARE(p.model().rowCount(), 0);
    QCOMPARE(p.socket().sent.size(), 1u);
    QCOMPARE(p.socket().sent[0].port, 30304);
    QCOMPARE(p.page->state().uploadWebpages(), false);
  }

  void shouldStoreTheTickOnlyWhenTheBoxIsClicked() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    // The spy counts only signals sent after it is made, so it has to exist before the first
    // click.
    QSignalSpy changes(&p.page->state(), &vostrel::DiscoverPageState::uploadWebpagesChanged);

    QTest::mouseClick(p.label, Qt::LeftButton);
    QVERIFY(!p.page->state().uploadWebpages());
    QVERIFY(!p.box->isChecked());

    QTest::mouseClick(p.box, Qt::LeftButton);
    QVERIFY(p.page->state().uploadWebpages());
    QVERIFY(p.box->isChecked());
    QTest::mouseClick(p.box, Qt::LeftButton);
    QVERIFY(!p.page->state().uploadWebpages());
    QVERIFY(!p.box->isChecked());

    // Two changes for three clicks: ticking and unticking count one each, the label none. The
    // checks below show that a tick by itself sends, binds, clears and opens nothing.
    QCOMPARE(changes.count(), 2);
    QVERIFY(p.socket().sent.empty());
    QCOMPARE(p.layer.bindRequests.size(), 1u);
    QCOMPARE(p.model().rowCount(), 1);
    QVERIFY(p.opener.asked.isEmpty());
  }

  void shouldOpenTheClickedRowsPage_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("url");

    QTest::newRow("unticked, click on the address: web page")
        << false << 0 << QStringLiteral("http://192.168.1.20");
    QTest::newRow("unticked, click on another cell of the row: web page")
        << false << 3 << QStringLiteral("http://192.168.1.20");
    QTest::newRow("ticked: upload page")
        << true << 1 << QStringLiteral("http://192.168.1.20/mpfsupload");
  }

  // Two devices are listed so that the URL proves which row was used: opening row 0 by mistake
  // would give 192.168.1.10. Column 3 and column 1 must lead to the same address as column 0.
  void shouldOpenTheClickedRowsPage() {
    QFETCH(bool, ticked);
    QFETCH(int, column);
    QFETCH(QString, url);

    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-0", "02:1A:2B:00:00:00"), QStringLiteral("192.168.1.10"));
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"), QStringLiteral("192.168.1.20"));
    if (ticked) {
      QTest::mouseClick(p.box, Qt::LeftButton);
    }
    // The view may lay out a new row later than the model receives it, and a click before the cell
    // has a valid rectangle would miss.
    QTRY_VERIFY(p.table->visualRect(p.model().index(1, column)).isValid());

    p.clickRow(1, column);

    // asked is already filled when the click returns, while opened may follow later, so only the
    // second comparison waits.
    QCOMPARE(p.opener.asked, QStringList{url});
    QTRY_COMPARE(p.opener.opened, QStringList{url});
    QVERIFY(!p.table->selectionModel()->hasSelection());
    // A click shows no row cursor: that outline is for the keyboard.
    QVERIFY(!p.table->showsCursorOn(p.table->cursorRow()));
    // Enabled and nothing else: a cell can be neither selected nor edited, so a click has no
    // effect beyond opening the page.
    QCOMPARE(p.model().flags(p.model().index(1, column)), Qt::ItemIsEnabled);
  }

  void shouldOpenOncePerClickOfAQuickTripleClick_data() {
    QTest::addColumn<bool>("throughTheWindow");

    // Through the window, Qt sees press, release, press, double click, release, press, release,
    // as from a real mouse; on the widget, Qt Test sends the double click as one event.
    QTest::newRow("double click then click, as the window system delivers them") << true;
    QTest::newRow("click, double click, click, as events on the widget") << false;
  }

  void shouldOpenOncePerClickOfAQuickTripleClick() {
    QFETCH(bool, throughTheWindow);

    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 2)).isValid());
    const QPoint cell = p.cellCentre(0, 2);

    if (throughTheWindow) {
      QWindow *window = p.page->windowHandle();
      // The window expects positions in its own coordinates, while cell is relative to the table's
      // viewport, which lies further down the page.
      const QPoint at = p.table->viewport()->mapTo(p.page.get(), cell);
      QTest::mouseDClick(window, Qt::LeftButton, {}, at);
      QTest::mouseClick(window, Qt::LeftButton, {}, at);
    } else {
      QTest::mouseClick(p.table->viewport(), Qt::LeftButton, {}, cell);
      QTest::mouseDClick(p.table->viewport(), Qt::LeftButton, {}, cell);
      QTest::mouseClick(p.table->viewport(), Qt::LeftButton, {}, cell);
    }

    // All three URLs are equal, so the length of the list tells the result: a double click taken
    // as one click would leave two entries, and one counted twice would give four.
    const QStringList three(3, QStringLiteral("http://192.168.1.20"));
    QCOMPARE(p.opener.asked, three);
    QTRY_COMPARE(p.opener.opened, three);
    // A click shows no row cursor: that outline is for the keyboard.
    QVERIFY(!p.table->showsCursorOn(p.table->cursorRow()));
  }

  void shouldKeepTheUrlOfAClickWhenTheBoxChangesBeforeItOpens() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 0)).isValid());

    p.clickRow(0);
    // The tick arrives between the click and the launch. The URL has to be fixed at the click; if
    // it were built at launch time, it would end in /mpfsupload.
    QTest::mouseClick(p.box, Qt::LeftButton);

    QTRY_COMPARE(p.opener.opened, QStringList{QStringLiteral("http://192.168.1.20")});
  }

  void shouldReportAUrlThatCannotBeOpened() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 0)).isValid());
    p.opener.canOpenAnswer = false;

    p.clickRow(0);

    const QString report = QStringLiteral("Unhandled error: Could not launch http://192.168.1.20");
    QTRY_COMPARE(p.console.count(report), 1);
    QVERIFY(p.opener.opened.isEmpty());

    // The page carries on.
    p.opener.canOpenAnswer = true;
    p.clickRow(0);
    QTRY_COMPARE(p.opener.opened, QStringList{QStringLiteral("http://192.168.1.20")});
    // Counted again after the successful launch: the total is still 1, so the second click added
    // no report.
    QCOMPARE(p.console.count(report), 1);
  }

  void shouldReportTheOpenersOwnFailure() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 0)).isValid());
    // An exception_ptr lets the fake hold an error of any type. The page has to report that
    // error's own text here, not the Could not launch message.
    p.opener.canOpenError = std::make_exception_ptr(std::runtime_error("no launcher service"));

    p.clickRow(0);

    QTRY_COMPARE(p.console.count(QStringLiteral("Unhandled error: no launcher service")), 1);
    QVERIFY(p.opener.opened.isEmpty());
  }

  void shouldReportAnAddressThatDoesNotOpenTheShownHost_data() {
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("shown");
    // The report, or its opening where the parser gives the reason in its own words.
    QTest::addColumn<QString>("report");

    QTest::newRow("port that is not a number")
        << QByteArray("ip:10.231.0.2 Port:abc") << false << QStringLiteral("10.231.0.2:abc")
        << QStringLiteral("Unhandled error: Invalid URI http://10.231.0.2:abc (");
    QTest::newRow("port without ip: would send the click to another host")
        << QByteArray("Port:@evil.example") << false << QStringLiteral("10.231.0.2:@evil.example")
        << QStringLiteral(
               "Unhandled error: Invalid URI http://10.231.0.2:@evil.example (Unexpected user "
               "info)");
    QTest::newRow("fragment would swallow the ticked upload path")
        << QByteArray("ip:1.2.3.4#") << true << QStringLiteral("1.2.3.4#")
        << QStringLiteral(
               "Unhandled error: Invalid URI http://1.2.3.4#/mpfsupload (Unexpected fragment)");
    QTest::newRow("empty ip: leaves no host")
        << QByteArray("ip:") << false << QString()
        << QStringLiteral("Unhandled error: Invalid URI http:// (Empty host)");
  }

  void shouldReportAnAddressThatDoesNotOpenTheShownHost() {
    QFETCH(QByteArray, rest);
    QFETCH(bool, ticked);
    QFETCH(QString, shown);
    QFETCH(QString, report);

    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01", rest), QStringLiteral("10.231.0.2"));
    if (ticked) {
      QTest::mouseClick(p.box, Qt::LeftButton);
    }
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 0)).isValid());
    // The cell shows the device's text unchanged, even when no URL can be made from it; the
    // refusal comes with the click.
    QCOMPARE(p.model().text(0, 0), shown);

    p.clickRow(0, 1);

    // Read without waiting, because the report is due during the click itself. A match on the
    // start is enough, as the first row leaves the parser's reason open.
    QVERIFY2(p.console.anyStartsWith(report), qPrintable(p.console.lines.join(u'\n')));
    // The text has to be refused before the opener is asked anything.
    QVERIFY(p.opener.asked.isEmpty());
    QVERIFY(p.refresh->isEnabled());
  }

  void shouldDropPendingLaunchesWhenThePageCloses() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 0)).isValid());
    p.clickRow(0);
    p.clickRow(0);
    QCOMPARE(p.opener.asked.size(), 2);

    // Two launches are still pending when the page is destroyed. The opener belongs to the fixture
    // and not to the page, so it can still be read afterwards.
    p.page.reset();
    // Gives any launch left in the queue its chance to run; without these two calls an empty list
    // would prove nothing.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    QVERIFY(p.opener.opened.isEmpty());
  }

  void shouldFollowTheDeviceListRowByRow() {
    Page p;
    QVERIFY(p.ready());
    // The tester checks the model's consistency at each change signal and reports a breach as a
    // test failure, so it is attached before the first delivery.
    QAbstractItemModelTester tester(&p.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&p.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&p.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&p.model(), &QAbstractItemModel::modelReset);

    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01", "first"));
    // At an address of its own: two rows at one address would mark each other as well.
    p.deliver(announcement("dev-2", "02:1A:2B:00:00:02", "second"), QStringLiteral("192.168.1.30"));
    // Same MAC address as the first announcement, but a new name, text and IP address: the MAC
    // decides, so row 0 is replaced in place and no third row appears.
    p.deliver(announcement("dev-1b", "02:1A:2B:00:00:01", "again"), QStringLiteral("192.168.1.21"));

    QCOMPARE(inserted.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    QCOMPARE(p.model().rowCount(), 2);
    QCOMPARE(p.model().text(0, 0), QStringLiteral("192.168.1.21"));
    QCOMPARE(p.model().text(0, 1), QStringLiteral("dev-1b"));
    QCOMPARE(p.model().text(0, 3), QStringLiteral("again"));
    QCOMPARE(p.model().text(1, 1), QStringLiteral("dev-2"));

    QTest::mouseClick(p.refresh, Qt::LeftButton);
    // Refresh empties the table with one model reset.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(p.model().rowCount(), 0);
  }

  void shouldShowNetworkBytesOneCharacterPerByte() {
    Page p;
    QVERIFY(p.ready());
    // E9 on its own is not valid UTF-8, so a UTF-8 decoder would show a replacement character.
    // Taken byte by byte as Latin-1 it is U+00E9.
    p.deliver(announcement("caf\xE9", "02:1A:2B:00:00:01"));

    QCOMPARE(p.model().data(p.model().index(0, 1), Qt::DisplayRole).toString(),
             QStringLiteral("caf\u00E9"));
  }

  void shouldSizeColumnsToTheirWidestTextAndStartAtTheLeftEdge() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("a-rather-long-host-name-for-a-device", "02:1A:2B:00:00:01"));
    const int longHost = p.table->fontMetrics().horizontalAdvance(
        QStringLiteral("a-rather-long-host-name-for-a-device"));
    // At least the text's own width: a cell may add padding around it.
    QTRY_VERIFY(p.table->columnWidth(1) >= longHost);

    // A shorter replacement keeps the width: columns never jump narrower under the pointer.
    const int wide = p.table->columnWidth(1);
    p.deliver(announcement("short", "02:1A:2B:00:00:01"));
    // Lets a pending resize run first, so that the equal width below is a result and not merely a
    // resize that has not happened yet.
    QCoreApplication::processEvents();
    QCOMPARE(p.table->columnWidth(1), wide);

    QCOMPARE(p.table->columnViewportPosition(0), 0);
    int total = 0;
    for (int column = 0; column < 4; ++column) {
      total += p.table->columnWidth(column);
    }
    // The columns together stay narrower than the viewport, so the last one is not stretched to
    // fill it and there is nothing to scroll sideways.
    QVERIFY(total < p.table->viewport()->width());
    QCOMPARE(p.table->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(p.table->rowHeight(0), 40);

    // A new discovery starts again from the titles.
    QTest::mouseClick(p.refresh, Qt::LeftButton);
    QTRY_VERIFY(p.table->columnWidth(1) < longHost);
  }

  void shouldScrollOnlyTheTableThroughManyRowsAndALongText() {
    Page p;
    QVERIFY(p.ready());
    // Both positions are noted before the table fills, to be compared after scrolling.
    const QPoint refreshAt = p.refresh->mapTo(p.page.get(), QPoint());
    const QPoint logoAt = p.logo->mapTo(p.page.get(), QPoint());

    constexpr int kRows = 10'000;
    std::vector<QByteArray> payloads;
    payloads.reserve(kRows);
    // Each device needs a MAC address of its own, since a repeated one would replace an earlier
    // row and the count below would fall short.
    for (int n = 0; n < kRows; ++n) {
      payloads.push_back(announcement("dev-" + QByteArray::number(n), macOf(n).toLatin1()));
    }
    // The 3000 characters go to the last column and make it wider than the viewport, which brings
    // up the horizontal scroll bar.
    payloads.push_back(announcement("chatty", "02:1A:2B:FF:FF:FF", QByteArray(3000, 'x')));
    p.socket().deliverAll(payloads);
    QCOMPARE(p.model().rowCount(), kRows + 1);

    QTRY_VERIFY(p.table->horizontalScrollBar()->maximum() > 0);
    QVERIFY(p.table->verticalScrollBar()->maximum() > 0);

    p.table->verticalScrollBar()->setValue(p.table->verticalScrollBar()->maximum());
    p.table->horizontalScrollBar()->setValue(p.table->horizontalScrollBar()->maximum());
    // Rows count from 0, so kRows is the index of the last of 10,001 rows. rowAt gives -1 below
    // the last row, so a match also rules out an empty strip at the bottom.
    QTRY_COMPARE(p.table->rowAt(p.table->viewport()->height() - 1), kRows);
    QVERIFY(p.table->columnAt(p.table->viewport()->width() - 1) == 3);

    QCOMPARE(p.tableArea->height(), 550);
    QCOMPARE(p.refresh->mapTo(p.page.get(), QPoint()), refreshAt);
    QCOMPARE(p.logo->mapTo(p.page.get(), QPoint()), logoAt);
    // Painting in this position runs the drawing code for the last rows and for the far end of the
    // long text.
    QVERIFY(!p.page->grab().isNull());
  }

  void shouldPaintTheAccentOnlyWhereItBelongs() {
    Page p;
    QVERIFY(p.ready());
    // A focused field draws its outline in the accent colour, so focus has to leave it before the
    // resting colour is sampled.
    p.page->setFocus();
    QTRY_VERIFY(!p.portField->hasFieldFocus());

    const QPoint insideButton(6, p.refresh->height() / 2);
    QCOMPARE(p.pixel(p.refresh, insideButton), theme::kAccent);
    // Up and left of the centre, at a point the tick mark does not cover: the same pixel has to be
    // white now and accent once ticked.
    const QPoint insideBox = p.box->rect().center() - QPoint(5, 5);
    QCOMPARE(p.pixel(p.box, insideBox), QColor(Qt::white));
    QCOMPARE(p.pixel(p.portField, QPoint(0, 20)), theme::kOutline);
    QCOMPARE(p.pixel(p.banner, QPoint(3, 3)), QColor(Qt::white));
    QCOMPARE(p.pixel(p.page.get(), QPoint(3, p.portField->geometry().center().y())),
             QColor(Qt::white));
    // The top pixel row of the table area is its border, grey instead of white; the middle is
    // white because no device is listed.
    QVERIFY(isGrey(p.pixel(p.tableArea, QPoint(p.tableArea->width() / 2, 0))));
    QCOMPARE(p.pixel(p.tableArea, QPoint(p.tableArea->width() / 2, p.tableArea->height() / 2)),
             QColor(Qt::white));

    QTest::mouseClick(p.box, Qt::LeftButton);
    const QImage ticked = p.box->grab().toImage();
    QCOMPARE(ticked.pixelColor(insideBox), theme::kAccent);
    int white = 0;
    // A square of 16 by 16 pixels around the centre of the box, from 8 before it to 7 after it.
    const QRect box(p.box->rect().center() - QPoint(8, 8), QSize(16, 16));
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        // Only pure white counts. Smoothed edges of the mark blend with the accent and are left
        // out, so 8 of the 256 pixels are enough.
        white += ticked.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
      }
    }
    QVERIFY2(white >= 8, "the tick mark is white");

    QTest::mouseClick(p.portField->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(p.portField->hasFieldFocus());
    // The same pixel that had the outline colour before the field was focused.
    QCOMPARE(p.pixel(p.portField, QPoint(0, 20)), theme::kAccent);
  }
};

QTEST_MAIN(TestDiscoverPage)
#include "tst_discover_page.moc"
