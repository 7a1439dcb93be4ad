// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "page_fixture.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/stat.h>

#include <algorithm>

using vostrel::ExportFormat;
using vostrel::test::announcement;
using vostrel::test::openMenu;
using vostrel::test::Page;

namespace {

// Drives the device table's context menu with synthetic mouse and key input and checks what comes
// out at the clipboard, the fixture's URL opener, the console and the disk. A typical test builds
// a Page, delivers announcements, waits until the row has a place on screen, opens the menu,
// clicks an item by its text and compares the result. Save tests either go through the file dialog
// or call saveListTo directly to reach the file handling. The clipboard, HOME and the working
// directory belong to the whole process, so tests put a known value there first or restore the old
// one.
const QStringList kItems{QStringLiteral("Open Home Page"),
                         QStringLiteral("Open Upload Page"),
                         QStringLiteral("-"),
                         QStringLiteral("Copy IP Address"),
                         QStringLiteral("Copy MAC Address"),
                         QStringLiteral("Copy Page URL"),
                         QStringLiteral("Copy Row"),
                         QStringLiteral("Copy All Rows"),
                         QStringLiteral("-"),
                         QStringLiteral("Save List\u2026"),
                         QStringLiteral("Copy Fix Command"),
                         QStringLiteral("-"),
                         QStringLiteral("About Vostrel Network Discoverer\u2026")};

// What listTwoDevices must give as CSV: UTF-8 bytes, quoted fields and CR LF line ends. The
// Latin-1 byte E9 of the host name becomes C3 A9 here, and the value starting with = gets a
// leading apostrophe.
const QByteArray kCsv = "\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\"\r\n"
                        "\"192.168.1.1\",\"dev-0\",\"02:1A:2B:00:00:00\",\"rev1\"\r\n"
                        "\"192.168.1.2\",\"caf\xC3\xA9\",\"02:1A:2B:00:00:01\",\"'=cmd|x\"\r\n";
// The same two devices as JSON Lines. Lines end in a bare LF, and =cmd|x stays without the
// apostrophe, so the formula guard belongs to the spreadsheet formats and must not leak into this
// one.
const QByteArray kJsonLines =
    "{\"ip\":\"192.168.1.1\",\"host\":\"dev-0\",\"mac\":\"02:1A:2B:00:00:00\",\"info\":\"rev1\"}\n"
    "{\"ip\":\"192.168.1.2\",\"host\":\"caf\xC3\xA9\",\"mac\":\"02:1A:2B:00:00:01\",\"info\":"
    "\"=cmd|x\"}\n";

// Two devices, the second with a Latin-1 host name and an Other Info that a spreadsheet would
// run as a formula.
void listTwoDevices(const Page &p) {
  // Becomes row 0. The info argument left out here shows up as rev1 in the expected texts above.
  p.deliver(announcement("dev-0", "02:1A:2B:00:00:00"), QStringLiteral("192.168.1.1"));
  // Becomes row 1, the row most tests act on. E9 is one Latin-1 byte, not valid UTF-8, so reading
  // the announcement as UTF-8 would lose the letter.
  p.deliver(announcement("caf\xE9", "02:1A:2B:00:00:01", "=cmd|x"), QStringLiteral("192.168.1.2"));
}

// Flattens the menu for one comparison with kItems. A separator has no text of its own, so it is
// written as "-", which makes its position part of the check.
QStringList itemTexts(const QMenu &menu) {
  QStringList texts;
  for (const QAction *action : menu.actions()) {
    texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  return texts;
}

// A right-click as the window system delivers it, so that Qt makes the context menu event.
QMenu *rightClickRow(const Page &p, int row) {
  // The cell centre is in viewport coordinates, while the click goes to the page's window, so the
  // point is mapped up to the page first. Without the mapping it would miss by the offset of the
  // table inside the page.
  const QPoint at = p.table->viewport()->mapTo(p.page.get(), p.cellCentre(row, 1));
  QTest::mouseClick(p.page->windowHandle(), Qt::RightButton, {}, at);
  return openMenu();
}

// Clicks the item with exactly this text, as a user would, instead of triggering the action in
// code: a disabled item therefore does nothing.
void choose(QMenu *menu, const QString &text) {
  for (QAction *action : menu->actions()) {
    if (action->text() == text) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      return;
    }
  }
  // QFAIL records the failure and returns from this helper only; the calling test runs on to its
  // own checks.
  QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
}

// Picks a format in the dialog's type list with the keyboard, as a user does.
void chooseFilter(QFileDialog &dialog, const QString &filter) {
  // This is the object name of the type list in Qt's own file dialog. A native dialog has no such
  // child widget, and the next check would then fail.
  auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
  QVERIFY(types != nullptr);
  types->setFocus();
  // Walks downwards from the current type, at most as many steps as there are types, so an unknown
  // filter ends the loop instead of hanging. From CSV, JSON Lines takes one key press; a type
  // above the current one is not reached.
  for (int step = 0; step < types->count() && types->currentText() != filter; ++step) {
    QTest::keyClick(types, Qt::Key_Down);
  }
  QCOMPARE(types->currentText(), filter);
}

// Hidden entries are listed so that a leftover temporary file with a leading dot is noticed.
// Without QDir::System, Qt leaves a FIFO out of the list; if a save turned one into a regular
// file, its name would newly appear. Names come back sorted, which the literal lists in the tests
// rely on.
QStringList entries(const QString &directory) {
  return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// The menu on the device table: what it offers, where it comes from, and what each item does.
class TestDeviceContextMenu : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Compares the whole menu with kItems, then checks which items are enabled and that opening and
  // dismissing it has no side effect.
  void shouldOfferTheItemsInOrderWithNoneActive() {
    Page p;
    QVERIFY(p.ready());
    listTwoDevices(p);
    // The row gets its place on screen only when the view has laid it out; a click position taken
    // earlier would not lie on the row.
    QTRY_VERIFY(p.table->visualRect(p.model().index(1, 1)).isValid());

    QMenu *menu = rightClickRow(p, 1);

    QVERIFY(menu != nullptr);
    QCOMPARE(itemTexts(*menu), kItems);
    // Every item acts on a row, but a device that is reachable needs no fix.
    for (const QAction *action : menu->actions()) {
      // Separators go through this check too: their text is empty, which differs from the fix
      // item, and an action is enabled unless told otherwise, so true is expected for them as
      // well.
      QCOMPARE(action->isEnabled(), action->text() != QStringLiteral("Copy Fix Command"));
    }
    QVERIFY(menu->activeAction() == nullptr);
    // With nothing highlighted at first, the first Down must land on the first item. Had the menu
    // opened with an item already active, Down would move past it.
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Open Home Page"));
    // A right-click only opens the menu.
    QVERIFY(p.opener.asked.isEmpty());
    QVERIFY(!p.table->selectionModel()->hasSelection());
    QTest::keyClick(menu, Qt::Key_Escape);
    // Waits for the popup to be gone before looking at the opener again, so an action run while
    // the menu closes would be caught too.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(p.opener.asked.isEmpty());
  }

  void shouldOfferOnlyTheListBesideTheRows_data() {
    QTest::addColumn<int>("devices");
    QTest::addColumn<QStringList>("enabled");
    const QString about = QStringLiteral("About Vostrel Network Discoverer\u2026");
    // Copying and saving the list need at least one row, but no row under the pointer. With two
    // devices they stay enabled; with none, just the About item does.
    QTest::newRow("below the rows: the list's items")
        << 2
        << QStringList{QStringLiteral("Copy All Rows"), QStringLiteral("Save List\u2026"), about};
    QTest::newRow("empty table: nothing to act on but the About box") << 0 << QStringList{about};
  }

  // Right-clicks the empty part of the table. The menu must have the same items in the same order
  // as on a row; what changes is which of them are enabled.
  void shouldOfferOnlyTheListBesideTheRows() {
    QFETCH(int, devices);
    QFETCH(QStringList, enabled);

    Page p;
    QVERIFY(p.ready());
    p.listDevices(devices);
    // Ten pixels above the bottom edge of the viewport, which lies under the last row when the
    // table holds two devices or none.
    const QPoint below(20, p.table->viewport()->height() - 10);
    QTest::mouseClick(p.page->windowHandle(), Qt::RightButton, {},
                      p.table->viewport()->mapTo(p.page.get(), below));
    QMenu *menu = openMenu();

    QVERIFY(menu != nullptr);
    QCOMPARE(itemTexts(*menu), kItems);
    // Collected in menu order and without separators, because these count as enabled and would
    // otherwise show up in the comparison.
    QStringList active;
    for (const QAction *action : menu->actions()) {
      if (!action->isSeparator() && action->isEnabled()) {
        active.append(action->text());
      }
    }
    QCOMPARE(active, enabled);
    // An open popup takes the mouse and key input, so it is closed before the next data row builds
    // its page.
    menu->close();
  }

  void shouldOpenFromTheKeyboardOnTheCursorRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
  }

  // Both key combinations must open the menu for the row of the keyboard cursor, wherever the
  // mouse pointer is.
  void shouldOpenFromTheKeyboardOnTheCursorRow() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    Page p;
    QVERIFY(p.ready());
    listTwoDevices(p);
    QVERIFY(p.tabToTable());
    Page::press(Qt::Key_Down);

    Page::press(key, modifiers);
    QMenu *menu = openMenu();

    QVERIFY(menu != nullptr);
    QCOMPARE(itemTexts(*menu), kItems);
    QVERIFY(menu->activeAction() == nullptr);
    choose(menu, QStringLiteral("Copy IP Address"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("192.168.1.2"));
  }

  // One data row per menu item, and two for Copy Page URL. Either opened or copied is filled in;
  // an empty opened tells the test to look at the clipboard instead of the opener.
  void shouldActOnTheRow_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("copied");

    // The two Open items are tried with the box in the state that points to the other page: home
    // while ticked, upload while unticked. An item that followed the box would open the wrong URL.
    QTest::newRow("Open Home Page whatever the box says")
        << "Open Home Page" << true << "http://192.168.1.2" << QString();
    QTest::newRow("Open Upload Page whatever the box says")
        << "Open Upload Page" << false << "http://192.168.1.2/mpfsupload" << QString();
    QTest::newRow("Copy IP Address") << "Copy IP Address" << false << QString() << "192.168.1.2";
    QTest::newRow("Copy MAC Address")
        << "Copy MAC Address" << false << QString() << "02:1A:2B:00:00:01";
    // Unlike the Open items, this one follows the box, so it needs a data row for each state.
    QTest::newRow("Copy Page URL, unticked: what a click opens")
        << "Copy Page URL" << false << QString() << "http://192.168.1.2";
    QTest::newRow("Copy Page URL, ticked: what a click opens")
        << "Copy Page URL" << true << QString() << "http://192.168.1.2/mpfsupload";
    QTest::newRow("Copy Row: four values, tab-separated, Latin-1 text intact, formulas guarded")
        << "Copy Row" << false << QString()
        << QStringLiteral("192.168.1.2\tcaf\u00E9\t02:1A:2B:00:00:01\t'=cmd|x");
    // Reuses the bytes expected in a saved CSV file, so the clipboard and the file must agree. The
    // clipboard holds text, hence the decoding from UTF-8.
    QTest::newRow("Copy All Rows: CSV with its header row, formulas guarded")
        << "Copy All Rows" << false << QString() << QString::fromUtf8(kCsv);
  }

  void shouldActOnTheRow() {
    QFETCH(QString, item);
    QFETCH(bool, ticked);
    QFETCH(QString, opened);
    QFETCH(QString, copied);

    Page p;
    QVERIFY(p.ready());
    listTwoDevices(p);
    if (ticked) {
      // The box starts unticked, so one click ticks it; the last line of the test checks that the
      // menu item left it as it was.
      QTest::mouseClick(p.box, Qt::LeftButton);
    }
    QTRY_VERIFY(p.table->visualRect(p.model().index(1, 1)).isValid());
    // A known text replaces whatever an earlier data row copied. An item that copied nothing then
    // fails, and an item that opens a page can be shown to leave the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    choose(rightClickRow(p, 1), item);

    if (opened.isEmpty()) {
      QCOMPARE(QGuiApplication::clipboard()->text(), copied);
      QVERIFY(p.opener.asked.isEmpty());
    } else {
      // The request must have been made by the time the click returns, while the opening itself
      // may finish later and is waited for.
      QCOMPARE(p.opener.asked, QStringList{opened});
      QTRY_COMPARE(p.opener.opened, QStringList{opened});
      QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
    QCOMPARE(p.page->state().uploadWebpages(), ticked);
  }

  void shouldCopyTheFixCommandOnlyWhereThereIsOne_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("senders");
    QTest::addColumn<QString>("copied");

    const QString eth1 = QStringLiteral("eth1");
    QTest::newRow("board off the card's network: the command for that card")
        << eth1 << QStringList{QStringLiteral("10.99.0.5")}
        << QStringLiteral("sudo ip address add 10.99.0.254/24 dev eth1");
    // The second device already has .254, so the next address down, .253, is offered. Taking .254
    // would put two machines on one address.
    QTest::newRow("a listed device's address is never offered")
        << eth1 << QStringList{QStringLiteral("10.99.0.5"), QStringLiteral("10.99.0.254")}
        << QStringLiteral("sudo ip address add 10.99.0.253/24 dev eth1");
    // A single quote cannot stand inside single quotes in a shell. The text closes the quotes,
    // adds the quote in double quotes and opens them again, and the shell joins the pieces to
    // bob's.
    QTest::newRow("quote in the card's name: the command as the tooltip shows it")
        << QStringLiteral("bob's") << QStringList{QStringLiteral("10.99.0.5")}
        << QStringLiteral("sudo ip address add 10.99.0.254/24 dev 'bob'\"'\"'s'");
    QTest::newRow("board whose network is on the other card: nothing to copy")
        << eth1 << QStringList{QStringLiteral("10.0.0.5")} << QString();
    QTest::newRow("board on the card's network: nothing to copy")
        << eth1 << QStringList{QStringLiteral("192.168.214.9")} << QString();
    QTest::newRow("board claiming a public address: nothing to copy")
        << eth1 << QStringList{QStringLiteral("8.8.8.8")} << QString();
    QTest::newRow("backslash in the card's name: nothing to copy")
        << QStringLiteral("a\\b") << QStringList{QStringLiteral("10.99.0.5")} << QString();
  }

  void shouldCopyTheFixCommandOnlyWhereThereIsOne() {
    QFETCH(QString, card);
    QFETCH(QStringList, senders);
    QFETCH(QString, copied);

    constexpr int kEth1 = 3;
    Page p;
    p.layer.interfaces = {
        {2, vostrel::InterfaceDescription{QStringLiteral("eth0"), {{0x0A000001u, 24}}}},
        {kEth1, vostrel::InterfaceDescription{card, {{0xC0A8D601u, 24}}}},
    };
    QVERIFY(p.ready());
    // Each sender gets its own host name and MAC address and so a row of its own. The answers come
    // in through interface 3 whatever their address says, which is how a board ends up off the
    // card's network.
    for (int n = 0; n < senders.size(); ++n) {
      p.socket().deliver(
          announcement("dev-" + QByteArray::number(n), vostrel::test::macOf(n).toLatin1()),
          senders[n], kEth1);
    }
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 1)).isValid());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    QMenu *menu = rightClickRow(p, 0);
    QVERIFY(menu != nullptr);
    const QList<QAction *> items = menu->actions();
    const auto fix = std::find_if(items.begin(), items.end(), [](const QAction *action) {
      return action->text() == QStringLiteral("Copy Fix Command");
    });
    QVERIFY(fix != items.end());
    // The item's enabled state must match whether a command is expected; after this, the data rows
    // without one have nothing left to click.
    QCOMPARE((*fix)->isEnabled(), !copied.isEmpty());
    if (copied.isEmpty()) {
      menu->close();
      return;
    }
    choose(menu, QStringLiteral("Copy Fix Command"));
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    // What is copied is what the row's description ends with.
    QVERIFY(p.page->state()
                .origins()
                .warnings(p.page->state().devices(), 0)
                .last()
                .endsWith(QStringLiteral(": ") + copied));
  }

  void shouldCopyNoControlCharacterFromADevice_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("copied");

    // The backslashes are doubled, so the expected text holds a readable \x1b of four characters
    // where the device sent one ESC byte. The real tabs are the three separators. The info also
    // ends with the sender's address in brackets, as the device reports another address than it
    // answers from.
    const QString row = QStringLiteral(
        "10.0.0.9\\x1b[2J\tevil\\x1b]0;owned\\x07\t\\x9b6n02:00\t'=x\\x7f [Br: 192.168.1.2]");
    QTest::newRow("Copy IP Address") << "Copy IP Address"
                                     << "10.0.0.9\\x1b[2J";
    QTest::newRow("Copy MAC Address") << "Copy MAC Address"
                                      << "\\x9b6n02:00";
    QTest::newRow("Copy Row") << "Copy Row" << row;
    // Not a menu item: the test takes this name as a sign to use the keyboard, which must copy the
    // same text as Copy Row.
    QTest::newRow("Ctrl+C") << "Ctrl+C" << row;
    QTest::newRow("Copy All Rows")
        << "Copy All Rows"
        << QStringLiteral("\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\"\r\n"
                          "\"10.0.0.9\\x1b[2J\",\"evil\\x1b]0;owned\\x07\",\"\\x9b6n02:00\","
                          "\"'=x\\x7f [Br: 192.168.1.2]\"\r\n");
  }

  // A device's terminal escapes, bell, C1 controls and DEL reach the clipboard as escapes; only
  // the text's own separators and line ends stay controls.
  void shouldCopyNoControlCharacterFromADevice() {
    QFETCH(QString, item);
    QFETCH(QString, copied);

    Page p;
    QVERIFY(p.ready());
    // The MAC text is written as two literals because a hex escape takes in as many hex digits as
    // follow: joined, the 6 would become part of the escape.
    p.deliver(announcement("evil\x1b]0;owned\x07",
                           "\x9b"
                           "6n02:00",
                           "ip:10.0.0.9\x1b[2J =x\x7f"),
              QStringLiteral("192.168.1.2"));
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 1)).isValid());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // The keyboard needs the focus in the table first; with one device, the cursor can only be on
    // row 0.
    if (item == QStringLiteral("Ctrl+C")) {
      QVERIFY(p.tabToTable());
      Page::press(Qt::Key_C, Qt::ControlModifier);
    } else {
      choose(rightClickRow(p, 0), item);
    }

    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text, copied);
    for (const QChar c : text) {
      // Checks the characters apart from the expected strings, so a wrong expectation cannot hide
      // a control character. The range from 0x7F to 0x9F matters: the device's 0x9B lies there,
      // and a test for values below 0x20 would let it through.
      const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
      QVERIFY2(!control || c == u'\t' || c == u'\r' || c == u'\n',
               qPrintable(QStringLiteral("U+%1 in the copied text").arg(c.unicode(), 4, 16)));
    }
  }

  void shouldReportACopiedUrlThatIsNotAUri() {
    Page p;
    QVERIFY(p.ready());
    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01", "ip:10.0.0.7 Port:abc"),
              QStringLiteral("10.0.0.7"));
    QTRY_VERIFY(p.table->visualRect(p.model().index(0, 1)).isValid());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    choose(rightClickRow(p, 0), QStringLiteral("Copy Page URL"));

    QVERIFY(p.console.anyStartsWith(
        QStringLiteral("Unhandled error: Invalid URI http://10.0.0.7:abc")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  // Here filter is the type chosen in the dialog, typed the name entered, saved the name expected
  // on disk and bytes its content. Typed and saved differ only where the typed name has no suffix.
  void shouldSaveTheListInTheChosenFormat_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("bytes");

    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString jsonLines = QStringLiteral("JSON Lines (*.jsonl)");
    // The typed suffix names the format, whichever type is chosen; a name without one gets the
    // chosen type's suffix.
    QTest::newRow("CSV type, .csv") << csv << "list.csv"
                                    << "list.csv" << kCsv;
    QTest::newRow("CSV type, .jsonl") << csv << "list.jsonl"
                                      << "list.jsonl" << kJsonLines;
    // The suffix .json selects the same line-based format as .jsonl, and the name is kept as
    // typed.
    QTest::newRow("CSV type, .json") << csv << "list.json"
                                     << "list.json" << kJsonLines;
    QTest::newRow("CSV type, upper case .JSONL") << csv << "LIST.JSONL"
                                                 << "LIST.JSONL" << kJsonLines;
    QTest::newRow("CSV type, no suffix") << csv << "list"
                                         << "list.csv" << kCsv;
    // .txt names no known format, so the chosen type decides the content, but the suffix stays:
    // the file is not renamed to list.txt.csv.
    QTest::newRow("CSV type, another suffix") << csv << "list.txt"
                                              << "list.txt" << kCsv;
    QTest::newRow("JSON Lines type, .csv") << jsonLines << "list.csv"
                                           << "list.csv" << kCsv;
    QTest::newRow("JSON Lines type, .jsonl") << jsonLines << "list.jsonl"
                                             << "list.jsonl" << kJsonLines;
    QTest::newRow("JSON Lines type, .json") << jsonLines << "list.json"
                                            << "list.json" << kJsonLines;
    QTest::newRow("JSON Lines type, no suffix") << jsonLines << "list"
                                                << "list.jsonl" << kJsonLines;
    QTest::newRow("JSON Lines type, another suffix") << jsonLines << "list.txt"
                                                     << "list.txt" << kJsonLines;
  }

  // Goes the whole way through the dialog: the menu opens it, the folder, type and name are set,
  // accept saves, and the file is read back from the temporary folder.
  void shouldSaveTheListInTheChosenFormat() {
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, bytes);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    Page p;
    QVERIFY(p.ready());
    listTwoDevices(p);
    QTRY_VERIFY(p.table->visualRect(p.model().index(1, 1)).isValid());

    choose(rightClickRow(p, 0), QStringLiteral("Save List\u2026"));
    // The dialog is a child of the page and is found by its object name; the tests have no other
    // handle on it.
    auto *dialog = p.page->findChild<QFileDialog *>(QStringLiteral("saveListDialog"));
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->nameFilters(),
             (QStringList{QStringLiteral("CSV (*.csv)"), QStringLiteral("JSON Lines (*.jsonl)")}));
    dialog->setDirectory(directory.path());
    chooseFilter(*dialog, filter);
    // The name goes in after the type, because in a save dialog Qt replaces the suffix of a name
    // already entered when the type changes: list.csv would turn into list.jsonl and the data row
    // would test something else.
    dialog->selectFile(typed);
    // Save, through the file dialog's own checks.
    static_cast<QDialog *>(dialog)->accept();

    // Read without waiting, so the file must be complete by the time accept returns.
    QFile file(directory.filePath(saved));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // One entry, under the expected name: no temporary file stays behind and no second copy exists
    // with another suffix.
    QCOMPARE(entries(directory.path()), QStringList{saved});
  }

  // The home, working and chosen folders are three different temporary folders, so the path a
  // dialog starts in shows which of them was used.
  void shouldOpenTheDialogWhereTheLastListWentInThisRun() {
    QTemporaryDir home;
    QTemporaryDir working;
    QTemporaryDir chosen;
    QVERIFY(home.isValid() && working.isValid() && chosen.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldWorking = QDir::currentPath();
    // On Unix, Qt takes the home folder from this variable, so the change must come before the
    // page opens its first dialog.
    qputenv("HOME", QFile::encodeName(home.path()));
    QVERIFY(QDir::setCurrent(working.path()));
    // A failed check returns early, and later tests must not run with these settings. The guard is
    // declared after the temporary folders, so it runs before they are deleted and the process has
    // left the working folder by then.
    const auto restore = qScopeGuard([&] {
      qputenv("HOME", oldHome);
      QDir::setCurrent(oldWorking);
    });

    const auto openDialog = [](const Page &p) {
      choose(rightClickRow(p, 0), QStringLiteral("Save List\u2026"));
      auto *dialog = p.page->findChild<QFileDialog *>(QStringLiteral("saveListDialog"));
      return dialog;
    };
    {
      // The inner scope destroys this page before the next one is built, so the remembered folder
      // cannot be passed on by a page that is still alive.
      Page p;
      QVERIFY(p.ready());
      listTwoDevices(p);
      QTRY_VERIFY(p.table->visualRect(p.model().index(1, 1)).isValid());

      QFileDialog *first = openDialog(p);
      QVERIFY(first != nullptr);
      QCOMPARE(first->directory().absolutePath(), QDir(home.path()).absolutePath());
      first->setDirectory(chosen.path());
      first->selectFile(QStringLiteral("devices.csv"));
      // QFileDialog declares accept as protected, while it is public in QDialog. The cast makes
      // the call possible, and as the method is virtual, the file dialog's own version still runs.
      static_cast<QDialog *>(first)->accept();
      QVERIFY(QFileInfo::exists(chosen.filePath(QStringLiteral("devices.csv"))));
      // The next dialog has the same object name, so findChild could return this one if it had not
      // been deleted yet.
      QTRY_VERIFY(p.page->findChild<QFileDialog *>(QStringLiteral("saveListDialog")) == nullptr);

      QFileDialog *second = openDialog(p);
      QVERIFY(second != nullptr);
      QCOMPARE(second->directory().absolutePath(), QDir(chosen.path()).absolutePath());
      second->reject();
    }
    // A new page, as in the next run, starts from the home folder again.
    Page next;
    QVERIFY(next.ready());
    listTwoDevices(next);
    QTRY_VERIFY(next.table->visualRect(next.model().index(1, 1)).isValid());
    QFileDialog *fresh = openDialog(next);
    QVERIFY(fresh != nullptr);
    QCOMPARE(fresh->directory().absolutePath(), QDir(home.path()).absolutePath());
    fresh->reject();
    // Nothing may have been written to the working folder, which a bare file name without its
    // directory would have done.
    QCOMPARE(entries(working.path()), QStringList{});
  }

  // Saves directly through the page, without the dialog, over a file that exists already.
  void shouldReplaceAnExistingFileWhole() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("list.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old content is longer than the new list. Writing over it without cutting it off would
    // leave a tail of x after the CSV, and the comparison below would fail.
    QVERIFY(old.write(QByteArray(4096, 'x')) == 4096);
    old.close();
    Page p;
    QVERIFY(p.ready());
    listTwoDevices(p);

    QVERIFY(p.page->saveListTo(path, ExportFormat::Csv));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kCsv);
    QCOMPARE(entries(directory.path()), QStringList{QStringLiteral("list.csv")});
  }

  // Here name is the path inside the temporary folder and inItsPlace says what stands there before
  // the save; empty means nothing does. The message gives the file's name without its folder, even
  // for missing/list.csv.
  void shouldShowAFailedSaveAndLeaveNothingBehind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inItsPlace");
    QTest::addColumn<QString>("message");

    const QString notRegular = QStringLiteral("Could not save list.csv: it is not a regular file");
    QTest::newRow("into a folder that does not exist")
        << QStringLiteral("missing/list.csv") << QString()
        << QStringLiteral("Could not save list.csv: No such file or directory");
    QTest::newRow("over a folder") << QStringLiteral("list.csv") << "folder" << notRegular;
    QTest::newRow("over a FIFO, which no one may be left waiting on")
        << QStringLiteral("list.csv") << "fifo" << notRegular;
    QTest::newRow("over a link to a FIFO")
        << QStringLiteral("list.csv") << "link to fifo" << notRegular;
    QTest::newRow("over a link to a device node")
        << QStringLiteral("list.csv") << "link to /dev/null" << notRegular;
  }

  // Sets up the obstacle, expects saveListTo to return false, and then checks both the message box
  // and the folder.
  void shouldShowAFailedSaveAndLeaveNothingBehind() {
    QFETCH(QString, name);
    QFETCH(QString, inItsPlace);
    QFETCH(QString, message);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(name);
    const QString fifo = directory.filePath(QStringLiteral("pipe"));
    // Made for every data row, under a name of its own; the rows about a FIFO then move it into
    // place or link to it.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    if (inItsPlace == QStringLiteral("folder")) {
      QVERIFY(QDir(directory.path()).mkdir(name));
    } else if (inItsPlace == QStringLiteral("fifo")) {
      QVERIFY(QFile::rename(fifo, path));
    } else if (inItsPlace == QStringLiteral("link to fifo")) {
      QVERIFY(QFile::link(fifo, path));
    } else if (inItsPlace == QStringLiteral("link to /dev/null")) {
      QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    }
    const QFileInfo before(path);
    const QStringList entriesBefore = entries(directory.path());
    Page p;
    QVERIFY(p.ready());
    listTwoDevices(p);

    // Opening a FIFO for writing waits until someone reads from it. A save that simply opened the
    // path would hang here instead of returning false.
    QVERIFY(!p.page->saveListTo(path, ExportFormat::Csv));

    auto *box = p.page->findChild<QMessageBox *>(QStringLiteral("saveFailedMessage"));
    QVERIFY(box != nullptr);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->text(), message);
    // Nothing made, nothing replaced: the same entries, each of the same kind.
    QCOMPARE(entries(directory.path()), entriesBefore);
    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    // A missing file, a folder, a FIFO and a device node are all not regular files, also when seen
    // through a link. True here would mean that a list was written after all.
    QCOMPARE(after.isFile(), false);
    QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists());
    box->accept();
  }

  // A save that puts a new file in the place of the old one would replace the link itself. The
  // list must end up in real.csv, with list.csv still pointing to it.
  void shouldFollowALinkToARegularFileAndKeepIt() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString real = directory.filePath(QStringLiteral("real.csv"));
    const QString link = directory.filePath(QStringLiteral("list.csv"));
    QFile old(real);
    QVERIFY(old.open(QIODevice::WriteOnly));
    QVERIFY(old.write("old") == 3);
    old.close();
    QVERIFY(QFile::link(real, link));
    Page p;
    QVERIFY(p.ready());
    listTwoDevices(p);

    QVERIFY(p.page->saveListTo(link, ExportFormat::Csv));

    QVERIFY(QFileInfo(link).isSymLink());
    QFile file(real);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kCsv);
    QCOMPARE(entries(directory.path()),
             (QStringList{QStringLiteral("list.csv"), QStringLiteral("real.csv")}));
  }
};

// Builds a main with an application object that runs the private slots as tests, calling a test
// once for each row of its _data function. The .moc file is included because the class with
// Q_OBJECT is declared in this source file.
QTEST_MAIN(TestDeviceContextMenu)
#include "tst_device_context_menu.moc"
