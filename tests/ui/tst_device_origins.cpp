// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "console_capture.hpp"
#include "discovery/discover_page_state.hpp"
#include "fake_socket_layer.hpp"
#include "fake_url_opener.hpp"
#include "ui/device_table_model.hpp"
#include "ui/device_table_view.hpp"
#include "ui/discover_page.hpp"
#include "ui/discoverer_style.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <memory>
#include <vector>

using vostrel::DeviceTableModel;
using vostrel::DeviceTableView;
using vostrel::DiscovererStyle;
using vostrel::DiscoverPage;
using vostrel::InterfaceDescription;
using vostrel::test::ConsoleCapture;
using vostrel::test::FakeSocketLayer;
using vostrel::test::FakeUrlOpener;

namespace {

// Checks what the page says about where an answer came from: which card it arrived on, whether the
// address fits that card's networks, and which devices share an address or a MAC. Tests hand
// Answer values to the fake socket layer, whose map describes the cards, and read the outcome back
// from the model's IP column as description, tooltip and mark, or from copied and saved lists. The
// expected texts are put together by described and tipOf, which add the time and layout to the
// sentences given by a test.
constexpr int kEth0 = 2;
constexpr int kEth1 = 3;
constexpr int kUsb0 = 4;
// Has no entry in the layer's map, so it stands for a card that was removed between the answer and
// the question about it.
constexpr int kGone = 9;

// One answer as the socket layer hands it over: the bytes, the sender and the interface.
struct Answer {
  QByteArray payload;
  QString sender;
  // Matches a key of the layer's interface map; 0 is used where the system named no interface.
  int interfaceIndex;
};

// An answer of board `n` (host board-n, MAC 02:00:00:00:00:0n) with optional extra tokens.
Answer raw(const QByteArray &payload, const char *sender, int interfaceIndex) {
  // Passes the payload on as it is, so a test can send host names and MAC texts that board cannot
  // make.
  return {payload, QString::fromLatin1(sender), interfaceIndex};
}

Answer board(int n, const char *sender, int interfaceIndex, const QByteArray &extra = {}) {
  const QByteArray number = QByteArray::number(n);
  QByteArray payload = "board-" + number + " 02:00:00:00:00:0" + number;
  if (!extra.isEmpty()) {
    payload += ' ' + extra;
  }
  return raw(payload + " rev1", sender, interfaceIndex);
}

// The page on a computer with three network cards, as the fake socket layer describes them.
class Page {
public:
  Page() {
    layer.interfaces = {
        {kEth0, InterfaceDescription{QStringLiteral("eth0"), {{0x0AD60101u, 24}}}},
        {kEth1, InterfaceDescription{QStringLiteral("eth1"), {{0xC0A8D601u, 24}}}},
        {kUsb0,
         InterfaceDescription{QStringLiteral("usb0"), {{0xA9FE0A01u, 16}, {0x0A090001u, 16}}}},
    };
    page = std::make_unique<DiscoverPage>(layer, opener);
    page->resize(1280, 720);
    page->show();
    table = page->findChild<DeviceTableView *>(QStringLiteral("deviceTable"));
  }

  [[nodiscard]] DeviceTableModel &model() const {
    return *qobject_cast<DeviceTableModel *>(table->model());
  }

  void deliver(const Answer &answer) const {
    // The socket is asked for at each delivery instead of being kept, so the helper also works
    // after a Refresh.
    layer.lastSocket()->deliver(answer.payload, answer.sender, answer.interfaceIndex);
  }

  // Column 0 is the IP cell, the one that carries the description, tooltip and mark.
  [[nodiscard]] QVariant ipCell(int row, int role) const {
    return model().data(model().index(row, 0), role);
  }

  // `lines` as the row's description gives them, ended by the time of the row's latest answer.
  [[nodiscard]] QString described(const QString &lines, int row) const {
    // The time is taken from the page's own record, not from the clock, so a second passing
    // between the answer and the check cannot break a test. What is tested is that the line is
    // there, last and in this format.
    const QString time = QString::fromStdString(vostrel::localClockTimeText(
        page->state().origins().lastAnsweredAt(static_cast<std::size_t>(row))));
    // Without any sentence the time stands alone, with no empty line before it.
    return (lines.isEmpty() ? QString() : lines + QLatin1Char('\n')) +
           QStringLiteral("Last answered at ") + time;
  }

  // The row's tooltip as it reads, one line a block (a table that holds its width starts and
  // ends with a break).
  [[nodiscard]] QString tipText(int row) const {
    // Renders the HTML and compares its plain text, so the tests depend on what the user reads and
    // not on the markup used for the layout.
    QTextDocument shown;
    shown.setHtml(ipCell(row, Qt::ToolTipRole).toString());
    return shown.toPlainText().trimmed();
  }

  // `described` as the tooltip lays it out: the fix command, the last thing of its sentence, on a
  // line of its own.
  [[nodiscard]] QString tipOf(const QString &lines, int row) const {
    QString text = described(lines, row);
    const QString command = QString::fromStdString(
        page->state().origins().fixOf(static_cast<std::size_t>(row)).command);
    // The guard is needed: with an empty command the replacement would look for a single space and
    // break the line at each one. With a command, "computer: sudo ip address add" becomes
    // "computer:" and the command on the next line.
    if (!command.isEmpty()) {
      text.replace(QLatin1Char(' ') + command, QLatin1Char('\n') + command);
    }
    return text;
  }

  // An unmarked cell returns an invalid value, which does not convert to an icon.
  [[nodiscard]] bool marked(int row) const {
    return ipCell(row, Qt::DecorationRole).canConvert<QIcon>();
  }

  // The list as Save writes it in JSON Lines, read back into `out`.
  void saveJsonLines(QByteArray &out) const {
    // The result goes out through a parameter because QVERIFY returns without a value on failure,
    // which compiles only in a void function. After such a failure out stays as the caller passed
    // it, and the caller's comparison fails too.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("devices.jsonl"));
    QVERIFY(page->saveListTo(path, vostrel::ExportFormat::JsonLines));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    out = saved.readAll();
  }

  ConsoleCapture console;
  FakeSocketLayer layer;
  FakeUrlOpener opener;
  // Declared after the layer and the opener it refers to, so it is destroyed before them. The
  // table belongs to the page and is not deleted separately.
  std::unique_ptr<DiscoverPage> page;
  DeviceTableView *table = nullptr;
};

// First line of the description for an answer through eth1; tests append the sentences they expect
// after it.
const QString kOnEth1 = QStringLiteral("Answered on eth1 (192.168.214.1/24)");

} // namespace

// Tests of the origin notes on each device. A test builds its own Page, so addresses and MACs seen
// by one do not count as duplicates in the next.
class TestDeviceOrigins : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Here answers are delivered in order, row is the one examined, description is its text without
  // the time line, and marked says whether the IP cell has an icon. Answers with the same MAC
  // update one row, so there can be fewer rows than answers.
  void shouldDescribeWhereEachAnswerCameFrom_data() {
    QTest::addColumn<std::vector<Answer>>("answers");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("marked");

    QTest::newRow("answer on a card is named with the card's address")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1)} << 0 << kOnEth1 << false;
    QTest::newRow("card with two networks lists both, and either one holds the board")
        << std::vector<Answer>{board(1, "10.9.3.3", kUsb0)} << 0
        << QStringLiteral("Answered on usb0 (169.254.10.1/16, 10.9.0.1/16)") << false;
    QTest::newRow("sender outside the card's network is marked")
        << std::vector<Answer>{board(1, "10.0.0.5", kEth1)} << 0
        << kOnEth1 + QStringLiteral("\n10.0.0.5 is outside eth1's network 192.168.214.0/24: this "
                                    "computer cannot open its page until one of them has an "
                                    "address in the other's network. To reach it from this "
                                    "computer: sudo ip address add 10.0.0.254/24 dev eth1")
        << true;
    QTest::newRow("reported address is what is compared, without its web port")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1, "ip:10.0.0.5 Port:8080")} << 0
        << kOnEth1 + QStringLiteral("\n10.0.0.5 is outside eth1's network 192.168.214.0/24: this "
                                    "computer cannot open its page until one of them has an "
                                    "address in the other's network. To reach it from this "
                                    "computer: sudo ip address add 10.0.0.254/24 dev eth1")
        << true;
    // The board's address belongs to eth1's network but the answer came through usb0. A second
    // address in that network would put it on two cards, so advice takes the place of a command.
    QTest::newRow("outside every network of a card with two")
        << std::vector<Answer>{board(1, "192.168.214.9", kUsb0)} << 0
        << QStringLiteral("Answered on usb0 (169.254.10.1/16, 10.9.0.1/16)\n192.168.214.9 is "
                          "outside usb0's networks 169.254.0.0/16, 10.9.0.0/16: this computer "
                          "cannot open its page until one of them has an address in the other's "
                          "network. 192.168.214.0/24 is already on eth1: unplug one of the two, or "
                          "give the board another address.")
        << true;
    QTest::newRow("reported text that is no address is not judged")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1, "ip:board.local")} << 0 << kOnEth1
        << false;
    // An empty description means no card line and no judgement on the address, because there is no
    // network to compare it with.
    QTest::newRow("interface the system did not name gives only the time")
        << std::vector<Answer>{board(1, "10.0.0.5", 0)} << 0 << QString() << false;
    QTest::newRow("interface that is gone gives only the time")
        << std::vector<Answer>{board(1, "10.0.0.5", kGone)} << 0 << QString() << false;
    QTest::newRow("latest answer's card counts")
        << std::vector<Answer>{board(1, "10.214.1.7", kEth0), board(1, "10.214.1.7", kEth1)} << 0
        << kOnEth1 +
               QStringLiteral("\n10.214.1.7 is outside eth1's network 192.168.214.0/24: this "
                              "computer cannot open its page until one of them has an address in "
                              "the other's network. 10.214.1.0/24 is already on eth0: unplug one "
                              "of the two, or give the board another address.")
        << true;
    QTest::newRow("a listed device's address is never offered to reach another")
        << std::vector<Answer>{board(1, "10.0.0.5", kEth1), board(2, "10.0.0.254", kEth1)} << 0
        << kOnEth1 + QStringLiteral("\n10.0.0.5 is outside eth1's network 192.168.214.0/24: this "
                                    "computer cannot open its page until one of them has an "
                                    "address in the other's network. To reach it from this "
                                    "computer: sudo ip address add 10.0.0.253/24 dev eth1")
        << true;
    // The network named here is the /16 that usb0 holds, not a /24 around the board's address.
    QTest::newRow("link-local board whose network another card holds gets no command")
        << std::vector<Answer>{board(1, "169.254.7.7", kEth1)} << 0
        << kOnEth1 + QStringLiteral("\n169.254.7.7 is outside eth1's network 192.168.214.0/24: "
                                    "this computer cannot open its page until one of them has an "
                                    "address in the other's network. 169.254.0.0/16 is already on "
                                    "usb0: unplug one of the two, or give the board another "
                                    "address.")
        << true;
    QTest::newRow("first of two MACs at one address names the second")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1), board(2, "192.168.214.20", kEth1)}
        << 0 << kOnEth1 + QStringLiteral("\nAlso answered by 02:00:00:00:00:02 (board-2)") << true;
    QTest::newRow("second of two MACs at one address names the first")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1), board(2, "192.168.214.20", kEth1)}
        << 1 << kOnEth1 + QStringLiteral("\nAlso answered by 02:00:00:00:00:01 (board-1)") << true;
    // Board 1's row names the one that answered last, board 3, and counts board 2 as the other
    // device.
    QTest::newRow("third MAC at one address counts the rest")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1), board(2, "192.168.214.20", kEth1),
                               board(3, "192.168.214.20", kEth1)}
        << 0
        << kOnEth1 +
               QStringLiteral("\nAlso answered by 02:00:00:00:00:03 (board-3) and 1 other device")
        << true;
    // The MAC has one row, now at .21, and the sentence names .20, the address it had before. A
    // single move is not counted in the text.
    QTest::newRow("one MAC from two addresses names the earlier one")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1), board(1, "192.168.214.21", kEth1)}
        << 0
        << kOnEth1 + QStringLiteral("\nAlso answered from 192.168.214.20: two devices may share "
                                    "this MAC address")
        << true;
    // From .20 to .21 and back makes two changes. The row is at .20 again, so the address named
    // must be .21 and not the current one.
    QTest::newRow("MAC back at its first address names the other one and counts the changes")
        << std::vector<Answer>{board(1, "192.168.214.20", kEth1), board(1, "192.168.214.21", kEth1),
                               board(1, "192.168.214.20", kEth1)}
        << 0
        << kOnEth1 + QStringLiteral("\nAlso answered from 192.168.214.21: two devices may share "
                                    "this MAC address (its address changed 2 times since the last "
                                    "refresh)")
        << true;
    // Board 2 moved from .9 to .5, where board 1 already is, and .5 is outside eth1's network, so
    // three sentences apply to row 1. The command comes last because the tooltip gives it a line
    // of its own.
    QTest::newRow("every mark at once, one sentence a line, the one with the command last")
        << std::vector<Answer>{board(1, "10.0.0.5", kEth1), board(2, "10.0.0.9", kEth1),
                               board(2, "10.0.0.5", kEth1)}
        << 1
        << kOnEth1 + QStringLiteral(
                         "\nAlso answered from 10.0.0.9: two devices may share this MAC address\n"
                         "Also answered by 02:00:00:00:00:01 (board-1)\n10.0.0.5 is outside "
                         "eth1's network 192.168.214.0/24: this computer cannot open its page "
                         "until one of them has an address in the other's network. To reach it "
                         "from this computer: sudo ip address add 10.0.0.254/24 dev eth1")
        << true;
    QTest::newRow("board claiming a public address is told to take one of the card's network")
        << std::vector<Answer>{board(1, "8.8.8.8", kEth1)} << 0
        << kOnEth1 + QStringLiteral("\n8.8.8.8 is outside eth1's network 192.168.214.0/24: this "
                                    "computer cannot open its page until one of them has an "
                                    "address in the other's network. The board claims the public "
                                    "address 8.8.8.8: give it an address in 192.168.214.0/24 "
                                    "instead.")
        << true;
    // The second device sends 100 letters in place of its MAC: 64 are kept and an ellipsis
    // follows. The control byte in its host name becomes the replacement character. Interface 0
    // keeps the card's sentences out of this case.
    QTest::newRow("device texts in a sentence are cut and their control characters shown")
        << std::vector<Answer>{raw(QByteArray("board-1 02:00:00:00:00:01 rev1"), "192.168.214.20",
                                   0),
                               raw(QByteArray("h\x01st ") + QByteArray(100, 'M') + " rev1",
                                   "192.168.214.20", 0)}
        << 0
        << QStringLiteral("Also answered by ") + QString(64, u'M') + QChar(0x2026) +
               QStringLiteral(" (h") + QChar(QChar::ReplacementCharacter) + QStringLiteral("st)")
        << true;
  }

  // Checks the description, the tooltip and the mark together, so the three cannot drift apart for
  // any data row.
  void shouldDescribeWhereEachAnswerCameFrom() {
    QFETCH(std::vector<Answer>, answers);
    QFETCH(int, row);
    QFETCH(QString, description);
    QFETCH(bool, marked);
    Page p;
    for (const Answer &answer : answers) {
      p.deliver(answer);
    }
    QCOMPARE(p.ipCell(row, Qt::AccessibleDescriptionRole).toString(),
             p.described(description, row));
    QCOMPARE(p.tipText(row), p.tipOf(description, row));
    QCOMPARE(p.marked(row), marked);
    // Only the IP cell carries the origin; the other cells' texts stay the records'.
    QVERIFY(!p.model().data(p.model().index(row, 2), Qt::DecorationRole).isValid());
    // The cell's own text must stay the record's address, without anything of the origin added to
    // it.
    QCOMPARE(
        p.ipCell(row, Qt::DisplayRole).toString(),
        QString::fromLatin1(p.page->state().devices().at(static_cast<std::size_t>(row)).ipAddress));
  }

  // An answer from one device can change the notes on another row. The model must announce that
  // row as changed too, or the view would go on painting the old state.
  void shouldMarkAndUnmarkTheOtherRowsAsAddressesMove() {
    Page p;
    p.deliver(board(1, "192.168.214.20", kEth1));
    p.deliver(board(2, "192.168.214.30", kEth1));
    // Created after the first two answers, so the signals of their insertion are not recorded.
    QSignalSpy changed(&p.model(), &QAbstractItemModel::dataChanged);

    p.deliver(board(2, "192.168.214.20", kEth1));
    QVERIFY(p.marked(0));
    // The answering row may send signals as well, so the test looks for any signal that covers row
    // 0. The arguments are the top left index, the bottom right index and the roles; the
    // decoration role is what makes the view repaint the mark.
    QVERIFY(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant> &signal) {
      const auto topLeft = signal.at(0).value<QModelIndex>();
      const auto roles = signal.at(2).value<QList<int>>();
      return topLeft.row() == 0 && topLeft.column() == 0 && roles.contains(Qt::DecorationRole);
    }));

    changed.clear();
    // Takes board 1 from .20 to .40. Its own row stays marked because its MAC has now been seen at
    // two addresses.
    p.deliver(board(1, "192.168.214.40", kEth1));
    // Row 0 moved away: row 1 is alone at .20 again, but its MAC has moved, so it stays marked.
    QVERIFY(p.marked(0));
    QVERIFY(p.marked(1));
    QCOMPARE(p.tipText(1),
             p.described(kOnEth1 + QStringLiteral("\nAlso answered from 192.168.214.30: two "
                                                  "devices may share this MAC address"),
                         1));
    QVERIFY(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant> &signal) {
      return signal.at(0).value<QModelIndex>().row() == 1;
    }));
  }

  void shouldForgetEverythingAtRefreshAndAskForEachCardOnce() {
    Page p;
    // Nine boards at one address give row 0 a mark and ask about eth1 nine times over; the answer
    // through eth0 adds a second card. Two questions for ten answers show that a card's
    // description is kept.
    for (int n = 1; n <= 9; ++n) {
      p.deliver(board(n, "192.168.214.20", kEth1));
    }
    p.deliver(board(1, "10.0.0.5", kEth0));
    QCOMPARE(p.layer.interfaceQuestions, 2);
    QVERIFY(p.marked(0));

    // The card may have a new address by now: it is asked again after the list is emptied.
    p.layer.interfaces[kEth1].networks = {{0x0A000001u, 8}};
    // Refresh must drop the devices, the shared address and the kept card descriptions together.
    QTest::mouseClick(p.page->findChild<QWidget *>(QStringLiteral("refreshButton")),
                      Qt::LeftButton);
    QCOMPARE(p.model().rowCount(), 0);
    p.deliver(board(1, "10.0.0.5", kEth1));
    p.deliver(board(2, "10.0.0.6", kEth1));
    QCOMPARE(p.layer.interfaceQuestions, 3);
    QVERIFY(!p.marked(0));
    QVERIFY(!p.marked(1));
    QCOMPARE(p.tipText(0), p.described(QStringLiteral("Answered on eth1 (10.0.0.1/8)"), 0));
  }

  // The cards are read again for a fix, not only when a card first answers: a network put on
  // another card since (or taken off it) changes the sentence without a Refresh.
  void shouldCheckTheFixAgainstTheCardsAsTheyAreNow() {
    Page p;
    p.deliver(board(1, "10.77.0.5", kEth1));
    // A function and not a stored string, so that each retry below reads the cell anew.
    const auto description = [&p] { return p.ipCell(0, Qt::AccessibleDescriptionRole).toString(); };
    const QString command = QStringLiteral("sudo ip address add 10.77.0.254/24 dev eth1");
    const QString conflict = QStringLiteral("10.77.0.0/24 is already on eth0");
    QVERIFY2(description().contains(command), qPrintable(description()));

    p.layer.interfaces[kEth0].networks.push_back({0x0A4D0001u, 24});
    QTRY_VERIFY2(description().contains(conflict), qPrintable(description()));
    QVERIFY(!description().contains(command));

    // Takes the same network off again. The command must come back, so the conflict cannot be kept
    // as a lasting result.
    p.layer.interfaces[kEth0].networks.pop_back();
    QTRY_VERIFY2(description().contains(command), qPrintable(description()));
  }

  // Uses a host name that looks like HTML. The description is plain text and shows it unchanged;
  // the tooltip is rich text and must escape it.
  void shouldShowDeviceTextInATooltipAsWrittenNotAsMarkup() {
    Page p;
    // Without a known card the sentence about the shared address comes first.
    p.deliver(raw(QByteArray("<b>bold</b> 02:00:00:00:00:01 rev1"), "192.168.214.20", 0));
    p.deliver(raw(QByteArray("plain 02:00:00:00:00:02 rev1"), "192.168.214.20", 0));
    const QString plain = QStringLiteral("Also answered by 02:00:00:00:00:01 (<b>bold</b>)");
    QCOMPARE(p.ipCell(1, Qt::AccessibleDescriptionRole).toString(), p.described(plain, 1));
    const QString tip = p.ipCell(1, Qt::ToolTipRole).toString();
    // Qt uses this test to decide how to show a tooltip. As it takes this one for rich text, an
    // unescaped tag from a device would take effect.
    QVERIFY(Qt::mightBeRichText(tip));
    // The sentence must appear with &lt;b&gt; in the HTML; together with the next check this shows
    // that the name is neither dropped nor used as a tag.
    QVERIFY2(tip.contains(plain.toHtmlEscaped()), qPrintable(tip));
    QVERIFY(!tip.contains(QStringLiteral("<b>")));
  }

  void shouldGiveTheDescriptionToScreenReadersAndTheTooltip() {
    Page p;
    p.deliver(board(1, "10.0.0.5", kEth1));
    p.deliver(board(2, "192.168.214.20", kEth1));
    QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));

    // Goes through Qt's accessibility tree, as a screen reader does, and not just through the
    // model's role.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(p.table);
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QAccessibleInterface *cell = table->tableInterface()->cellAt(0, 0);
    QVERIFY(cell != nullptr);
    QCOMPARE(cell->text(QAccessible::Description),
             p.ipCell(0, Qt::AccessibleDescriptionRole).toString());
    // Two empty texts would pass the comparison above, so part of the real sentence is looked for
    // as well.
    QVERIFY(cell->text(QAccessible::Description).contains(QStringLiteral("is outside eth1's")));

    const QPoint centre = p.table->visualRect(p.model().index(1, 0)).center();
    // Item views handle tooltip events on their viewport. The event needs the position both in the
    // viewport, to find the cell, and on the screen, to place the tip.
    QHelpEvent help(QEvent::ToolTip, centre, p.table->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(p.table->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), p.ipCell(1, Qt::ToolTipRole).toString());
    QCOMPARE(p.tipText(1), p.described(kOnEth1, 1));
  }

  // A marked row's tooltip holds several long sentences and a command: shown, it wraps at a
  // readable width, and the command stays whole on a line of its own.
  void shouldWrapTheTooltipAndKeepTheCommandWhole() {
    Page p;
    p.deliver(board(1, "10.0.0.5", kEth1));
    p.deliver(board(2, "10.0.0.9", kEth1));
    p.deliver(board(2, "10.0.0.5", kEth1));
    QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
    // Row 1 has the three sentences of the case with every mark, which makes its tooltip long
    // enough to need wrapping.
    const QString command = QString::fromStdString(p.page->state().origins().fixOf(1).command);
    QVERIFY(!command.isEmpty());

    const QPoint centre = p.table->visualRect(p.model().index(1, 0)).center();
    QHelpEvent help(QEvent::ToolTip, centre, p.table->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(p.table->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // QToolTip gives no access to its widget, so the label is looked up among the top-level
    // windows by the object name Qt gives it.
    const QLabel *tip = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible()) {
        tip = qobject_cast<QLabel *>(widget);
      }
    }
    QVERIFY(tip != nullptr);
    const QFontMetrics metrics(tip->font());
    // Neither one line across the screen nor the narrow column a label picks by itself.
    QVERIFY2(tip->width() <= metrics.horizontalAdvance(QString(90, u'x')) &&
                 tip->width() >= metrics.horizontalAdvance(QString(50, u'x')),
             qPrintable(QString::number(tip->width())));
    // More than four lines high: the sentences really were wrapped at the width checked above.
    QVERIFY(tip->height() > 4 * metrics.height());

    // A label does not tell where it breaks its lines, so the same HTML is laid out again with the
    // label's font and content width, and the lines are counted there.
    QTextDocument shown;
    shown.setDefaultFont(tip->font());
    shown.setHtml(QToolTip::text());
    shown.setTextWidth(tip->contentsRect().width());
    QVERIFY(shown.size().width() > 0); // lays the document out
    QTextBlock block = shown.begin();
    // Looks for a block whose whole text is the command. If it were still part of a sentence no
    // block would match, and the loop would end on an invalid block.
    while (block.isValid() && block.text() != command) {
      block = block.next();
    }
    QVERIFY2(block.isValid(), qPrintable(shown.toPlainText()));
    // One line means that the command was not broken even at this width, so it can be read and
    // typed as a single command.
    QCOMPARE(block.layout()->lineCount(), 1);
    // The tip is a window shared by the whole application, so it is taken down before the next
    // test looks for one.
    QToolTip::hideText();
  }

  // One device with a known card is enough for the Interface column. The board on the missing card
  // gets an empty quoted field in CSV, as the rows must have the same number of fields.
  void shouldNameTheAnsweringCardInCopiedAndSavedLists() {
    Page p;
    p.deliver(board(1, "192.168.214.20", kEth1));
    p.deliver(board(2, "10.9.3.3", kGone));
    p.page->copyAllRows();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\","
                            "\"Interface\"\r\n"
                            "\"192.168.214.20\",\"board-1\",\"02:00:00:00:00:01\",\"rev1\","
                            "\"eth1\"\r\n"
                            "\"10.9.3.3\",\"board-2\",\"02:00:00:00:00:02\",\"rev1\",\"\"\r\n"));

    QByteArray saved;
    p.saveJsonLines(saved);
    // The key is left out where the system named no card.
    QCOMPARE(saved, QByteArray("{\"ip\":\"192.168.214.20\",\"host\":\"board-1\",\"mac\":"
                               "\"02:00:00:00:00:01\",\"info\":\"rev1\",\"interface\":\"eth1\"}\n"
                               "{\"ip\":\"10.9.3.3\",\"host\":\"board-2\",\"mac\":"
                               "\"02:00:00:00:00:02\",\"info\":\"rev1\"}\n"));
  }

  // A Windows adapter is often named in the user's language: the lists carry its letters.
  void shouldNameACardOutsideLatin1InCopiedAndSavedLists() {
    const QString adapter =
        QStringLiteral("\u041f\u043e\u0434\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435 2");
    Page p;
    // Renamed before the first answer, because the card's description is read when a device first
    // answers on it.
    p.layer.interfaces[kEth1].name = adapter;
    p.deliver(board(1, "192.168.214.20", kEth1));
    p.page->copyAllRows();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\","
                            "\"Interface\"\r\n"
                            "\"192.168.214.20\",\"board-1\",\"02:00:00:00:00:01\",\"rev1\",\"") +
                 adapter + QStringLiteral("\"\r\n"));

    QByteArray saved;
    p.saveJsonLines(saved);
    // Decoded as UTF-8 before comparing: the name's Cyrillic letters have no Latin-1 form, so
    // writing the list that way would lose them.
    QCOMPARE(QString::fromUtf8(saved),
             QStringLiteral("{\"ip\":\"192.168.214.20\",\"host\":\"board-1\",\"mac\":"
                            "\"02:00:00:00:00:01\",\"info\":\"rev1\",\"interface\":\"") +
                 adapter + QStringLiteral("\"}\n"));
  }

  // Looks at the painted pixels, because the decoration role alone does not show that the mark is
  // drawn, or where.
  void shouldPaintTheMarkInTheMarkedCellOnly() {
    Page p;
    p.deliver(board(1, "10.0.0.5", kEth1));
    p.deliver(board(2, "192.168.214.20", kEth1));
    QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
    const QImage image = p.table->viewport()->grab().toImage();
    // Counts coloured pixels in the strip of padding at the left of a row's IP cell, where the
    // mark belongs and the text does not reach.
    const auto inks = [&](int row) {
      const QRect cell = p.table->visualRect(p.model().index(row, 0));
      int count = 0;
      for (int x = cell.left(); x < cell.left() + DiscovererStyle::kCellPadding; ++x) {
        for (int y = cell.top(); y < cell.bottom(); ++y) {
          // The grabbed image may have more pixels than the viewport has units. On a display with
          // scale 2, x = 5 in the viewport is pixel 10 in the image.
          const QColor colour =
              image.pixelColor(x * image.width() / p.table->viewport()->width(),
                               y * image.height() / p.table->viewport()->height());
          // Black, white and grey have no saturation, so ordinary text, background and grid lines
          // in those colours are not counted; the limit of 60 out of 255 also leaves out faint
          // tints.
          count += colour.saturation() > 60 ? 1 : 0;
        }
      }
      return count;
    };
    QVERIFY2(inks(0) > 10, "the marked cell shows a coloured mark in its padding");
    // Row 1 fits its card's network and must show no colour at all, which also proves that the
    // count for row 0 does not come from the cell's normal painting.
    QCOMPARE(inks(1), 0);
  }
};

QTEST_MAIN(TestDeviceOrigins)
#include "tst_device_origins.moc"
