// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "console_capture.hpp"
#include "discovery/discover_page_state.hpp"
#include "fake_socket_layer.hpp"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

// Drives the discover page's state through a fake socket layer, with no real network. A test sets
// up the layer, creates the state, which binds its default port at once, and then types ports,
// submits, refreshes or delivers datagrams. Results are read from the captured console lines, the
// device list, the bind requests the layer recorded and the datagrams its sockets recorded.
// Failures and deletions of sockets arrive through the event loop, so tests that depend on them
// wait, while the rest compare right after the call.
Q_DECLARE_METATYPE(std::vector<vostrel::BroadcastLink>)

using vostrel::DiscoverPageState;
using vostrel::SocketEvent;
using vostrel::test::ConsoleCapture;
using vostrel::test::FakeSocket;
using vostrel::test::FakeSocketLayer;

namespace {

// The line expected whenever a request cannot go out because no socket is bound or broadcast was
// refused.
const QString kNotReady = QStringLiteral("Socket not initialized or broadcast not enabled");
// Exactly 28 bytes, the count that the expected "Sent" lines carry.
const QByteArray kRequest("Discovery: Who is out there?");

// The byte count is a parameter because a send that fails is logged as well, with 0 bytes.
QString sentLine(qint64 bytes, qint64 port) {
  return QStringLiteral("Sent %1 bytes to 255.255.255.255:%2").arg(bytes).arg(port);
}

QString boundLine(qint64 port) {
  return QStringLiteral("Socket bound to port %1").arg(port);
}

// The index is what the fake socket records and refuses by; the name appears in the console lines.
// The third member stays empty, as these tests do not look at it.
vostrel::BroadcastLink link(int index, const QString &name) {
  return {index, name, {}};
}

// Three links in sending order: the default route's first, then by index.
std::vector<vostrel::BroadcastLink> threeLinks() {
  // The indexes 3, 2, 5 are not sorted, so a test that finds them in this order shows that the
  // state keeps the order it was given.
  return {link(3, QStringLiteral("eth1")), link(2, QStringLiteral("eth0")),
          link(5, QStringLiteral("usb0"))};
}

// Size and port are fixed in the text, so this fits requests sent to the default port only.
QString alsoSentLine(const QString &name) {
  return QStringLiteral("Also sent 28 bytes to 255.255.255.255:30303 via ") + name;
}

// The port field's submission, as the window makes it.
void submit(DiscoverPageState &state, const QString &text) {
  state.setPortInput(text);
  state.changePort();
  // The request comes last so that it leaves from the newly bound socket. If that bind is still in
  // progress, the request waits for it.
  state.resendDiscoveryMessage();
}

} // namespace

// In each test the layer is declared before the state that refers to it, so the state is destroyed
// first. Where the ConsoleCapture stands matters too: created before the state it also records the
// lines of the first bind, created after it the list starts empty and can be compared whole.
class TestDiscoverPageState : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldStartBoundToDefaultPortWithoutSending() {
    ConsoleCapture console;
    FakeSocketLayer layer;
    DiscoverPageState state(layer);

    QCOMPARE(state.portInput(), QStringLiteral("30303"));
    QVERIFY(state.devices().empty());
    QVERIFY(!state.uploadWebpages());
    // Binding is part of construction: the request is recorded before any call on the state.
    QCOMPARE(layer.bindRequests, std::vector<std::int64_t>{30303});
    QVERIFY(layer.openSocket() != nullptr);
    QVERIFY(layer.openSocket()->broadcastEnabled());
    // Starting the page puts nothing on the network; the first request needs a Refresh or a
    // submission.
    QVERIFY(layer.lastSocket()->sent.empty());
    QCOMPARE(console.lines, QStringList{boundLine(30303)});
  }

  void shouldBroadcastTheExactRequestOnRefresh() {
    ConsoleCapture console;
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    state.resendDiscoveryMessage();

    const auto &sent = layer.lastSocket()->sent;
    QCOMPARE(sent.size(), 1u);
    QCOMPARE(sent[0].payload, kRequest);
    QCOMPARE(sent[0].payload.size(), 28);
    QCOMPARE(sent[0].to, QHostAddress(QStringLiteral("255.255.255.255")));
    QCOMPARE(sent[0].port, 30303);
    QCOMPARE(console.lines.last(), sentLine(28, 30303));
    // Refresh reuses the bound socket, so the bind made at the start is still the only one.
    QCOMPARE(layer.bindRequests.size(), 1u);
  }

  void shouldLogAndMergeAnswersButIgnoreTheRequest_data() {
    QTest::addColumn<QByteArray>("payload");
    // A null string in this column means that no line is expected, which differs from a line with
    // empty text.
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("rows");

    // Our own broadcast comes back to us. It is recognised by its exact bytes, so the next row,
    // with one NUL more, counts as an answer.
    QTest::newRow("own request is silent") << kRequest << QString() << 0;
    QTest::newRow("request with a NUL is an answer")
        << kRequest + QByteArray(1, '\0')
        << QStringLiteral("Received response: Discovery: Who is out there?\\x00 from 192.168.1.20")
        << 1;
    // The two spaces are right: the empty payload stands between them.
    QTest::newRow("empty datagram logged, not listed")
        << QByteArray() << QStringLiteral("Received response:  from 192.168.1.20") << 0;
    QTest::newRow("byte E9 is one Latin-1 character")
        << QByteArray("caf\xE9 B C")
        << QStringLiteral("Received response: caf\u00E9 B C from 192.168.1.20") << 1;
    // Control characters are written as visible escapes, so a device can neither clear the
    // terminal nor start a line of its own. The answer is still listed.
    QTest::newRow("CR LF and ESC cannot break the line")
        << QByteArray("A B C\x1b[2J\r\n")
        << QStringLiteral("Received response: A B C\\x1b[2J\\r\\n from 192.168.1.20") << 1;
  }

  void shouldLogAndMergeAnswersButIgnoreTheRequest() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, logged);
    QFETCH(int, rows);

    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    ConsoleCapture console;
    layer.lastSocket()->deliver(payload);

    // isNull and not isEmpty, to follow the meaning of the column. The whole list is compared, so
    // an extra line fails as well.
    QCOMPARE(console.lines, logged.isNull() ? QStringList{} : QStringList{logged});
    QCOMPARE(static_cast<int>(state.devices().size()), rows);
  }

  // An answer reads "host MAC other", and the MAC decides the row. "A B C" and "X Y Z" make rows 0
  // and 1, "D B E" replaces row 0 twice, and "F b G" makes row 2 because MACs are compared with
  // their case. That gives three appends and two replacements.
  void shouldKeepARowPerMacInArrivalOrder() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    QSignalSpy appended(&state, &DiscoverPageState::deviceAppended);
    QSignalSpy replaced(&state, &DiscoverPageState::deviceReplaced);
    FakeSocket &socket = *layer.lastSocket();

    socket.deliverAll({"A B C", "X Y Z"}, QStringLiteral("192.168.1.20"));
    socket.deliver("D B E", QStringLiteral("192.168.1.21"));
    socket.deliver("D B E", QStringLiteral("192.168.1.21"));
    socket.deliver("F b G");

    QCOMPARE(state.devices().size(), 3u);
    const auto &first = state.devices().at(0);
    QCOMPARE(first.ipAddress, std::string("192.168.1.21"));
    QCOMPARE(first.hostName, std::string("D"));
    QCOMPARE(first.otherInfo, std::string("E"));
    QCOMPARE(state.devices().at(1).macAddress, std::string("Y"));
    QCOMPARE(state.devices().at(2).macAddress, std::string("b"));
    QCOMPARE(appended.count(), 3);
    // An equal record still counts as a change, so the row is redrawn.
    QCOMPARE(replaced.count(), 2);
    // The signal's first argument is the row: the answer replaces row 0 where it stands and does
    // not move to the end.
    QCOMPARE(replaced.at(1).at(0).toInt(), 0);
  }

  void shouldIgnoreEventsOtherThanReadsWithData() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    ConsoleCapture console;
    // Read is raised here with no datagram queued, so it must do nothing. The two closing events
    // do not make the state drop its socket either.
    for (SocketEvent event :
         {SocketEvent::Read, SocketEvent::Writable, SocketEvent::ReadClosed, SocketEvent::Closed}) {
      layer.lastSocket()->raise(event);
    }
    QVERIFY(console.lines.isEmpty());
    QVERIFY(layer.openSocket() != nullptr);
  }

  void shouldRebindOnlyWhenTheSubmittedValueDiffers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rebinds");
    // -1 marks a row in which nothing can be sent, because the new bind is refused.
    QTest::addColumn<qint64>("sentTo");

    QTest::newRow("same text") << QStringLiteral("30303") << false << qint64(30303);
    QTest::newRow("plus sign") << QStringLiteral("+30303") << false << qint64(30303);
    // 0x765F is 7*4096 + 6*256 + 5*16 + 15 = 30303. The parsed number is compared, not the text.
    QTest::newRow("hex of the same value") << QStringLiteral("0x765F") << false << qint64(30303);
    QTest::newRow("spaces around") << QStringLiteral(" 30303\u00A0") << false << qint64(30303);
    QTest::newRow("not a number means the default")
        << QStringLiteral("abc") << false << qint64(30303);
    QTest::newRow("another port") << QStringLiteral("30304") << true << qint64(30304);
    // 95839 - 65536 = 30303, so a comparison cut to 16 bits would see the same port and keep the
    // socket. Compared in full it differs, and the bind is then refused as out of range.
    QTest::newRow("95839 is not 30303 in 16 bits") << QStringLiteral("95839") << true << qint64(-1);
  }

  void shouldRebindOnlyWhenTheSubmittedValueDiffers() {
    QFETCH(QString, text);
    QFETCH(bool, rebinds);
    QFETCH(qint64, sentTo);

    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    // Replacing the socket may delete it, and a QPointer becomes null then, where a plain pointer
    // would dangle.
    QPointer<FakeSocket> original = layer.lastSocket();
    ConsoleCapture console;
    submit(state, text);

    // Requests are counted, not successes: the refused 95839 is recorded too.
    QCOMPARE(layer.bindRequests.size(), rebinds ? 2u : 1u);
    // Deleted and merely closed both count as replaced; a port that did not change must leave the
    // very same socket open.
    QCOMPARE(!original.isNull() && original->isOpen(), !rebinds);
    if (sentTo >= 0) {
      QCOMPARE(layer.lastSocket()->sent.back().port, sentTo);
      QCOMPARE(console.lines.last(), sentLine(28, sentTo));
    } else {
      QVERIFY(console.lines.contains(kNotReady));
    }
  }

  void shouldReportRefusedPortsAndStayUsable_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << QStringLiteral("-1");
    QTest::newRow("above 65535") << QStringLiteral("70000");
    // Ports travel as 64-bit values up to the bind, so this one must be refused as it is and not
    // wrapped into range.
    QTest::newRow("largest 64-bit value") << QStringLiteral("9223372036854775807");
  }

  void shouldReportRefusedPortsAndStayUsable() {
    QFETCH(QString, text);
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    QPointer<FakeSocket> original = layer.lastSocket();
    ConsoleCapture console;
    // Gives the list a row, so that the check after the submission can show it was emptied.
    layer.lastSocket()->deliver("A B C");
    QCOMPARE(state.devices().size(), 1u);

    submit(state, text);

    // The old socket is given up even though the new port is refused; the page does not fall back
    // to the former one.
    QVERIFY(original.isNull() || !original->isOpen());
    QVERIFY(state.devices().empty());
    QVERIFY(console.anyStartsWith(QStringLiteral("Unhandled error: Invalid port ")));
    QCOMPARE(console.lines.last(), kNotReady);
    QVERIFY(!console.anyStartsWith(QStringLiteral("Socket bound to port")));

    // A Refresh changes nothing here: it reports again that there is no socket to send from.
    state.resendDiscoveryMessage();
    QCOMPARE(console.lines.last(), kNotReady);

    // No socket means no port to compare with: the default port binds again.
    submit(state, QStringLiteral("30303"));
    QCOMPARE(layer.bindRequests.back(), 30303);
    QCOMPARE(console.lines.last(), sentLine(28, 30303));
  }

  // The typed port is the destination as soon as it is typed, while the local port changes only on
  // submission. After typing 30304 the request goes from 30303 to 30304.
  void shouldSendRefreshToTheTypedPortFromTheBoundSocket() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    ConsoleCapture console;
    state.setPortInput(QStringLiteral("30304"));
    QCOMPARE(layer.bindRequests.size(), 1u);

    state.resendDiscoveryMessage();

    QCOMPARE(layer.bindRequests.size(), 1u);
    QCOMPARE(layer.openSocket()->localPort(), 30303);
    QCOMPARE(layer.lastSocket()->sent.back().port, 30304);
    QCOMPARE(console.lines, QStringList{sentLine(28, 30304)});
  }

  void shouldRefuseToSendToATypedPortOutOfRange_data() {
    QTest::addColumn<bool>("links");
    QTest::newRow("a single send") << false;
    QTest::newRow("refused before any link is tried") << true;
  }

  void shouldRefuseToSendToATypedPortOutOfRange() {
    QFETCH(bool, links);
    FakeSocketLayer layer;
    if (links) {
      layer.links = threeLinks();
    }
    DiscoverPageState state(layer);
    layer.lastSocket()->deliver("A B C");
    ConsoleCapture console;
    state.setPortInput(QStringLiteral("70000"));

    // Unlike a submission, which reports a refused port on the console, Refresh throws to its
    // caller when the destination is out of range.
    QVERIFY_THROWS_EXCEPTION(vostrel::SocketError, state.resendDiscoveryMessage());
    // The list has been cleared by the time the exception leaves, but nothing was sent or logged
    // and the socket stays open.
    QVERIFY(state.devices().empty());
    QVERIFY(layer.lastSocket()->sent.empty());
    QVERIFY(console.lines.isEmpty());
    QVERIFY(layer.openSocket() != nullptr);
  }

  void shouldReportASendFailureThenCloseAndRebindOnSubmission() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    ConsoleCapture console;
    layer.lastSocket()->failNextSend(QStringLiteral("Network unreachable"));

    state.resendDiscoveryMessage();
    // The failed send is logged at once as 0 bytes. The error and the closing follow through the
    // event loop, which is why the next check waits for three lines.
    QCOMPARE(console.lines, QStringList{sentLine(0, 30303)});
    QTRY_COMPARE(console.lines.size(), 3);
    QCOMPARE(console.lines.at(1), QStringLiteral("An error occurred: Network unreachable"));
    QCOMPARE(console.lines.at(2), QStringLiteral("Socket closed."));
    QVERIFY(layer.openSocket() == nullptr);

    // No socket to compare with: even the unchanged port rebinds.
    submit(state, QStringLiteral("30303"));
    QCOMPARE(layer.bindRequests, (std::vector<std::int64_t>{30303, 30303}));
    QCOMPARE(console.lines.last(), sentLine(28, 30303));
  }

  void shouldTreatAReceiveFailureLikeASendFailure() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    ConsoleCapture console;
    // Must be set before the delivery, because it is the delivery that makes the state read.
    layer.lastSocket()->failNextReceive(QStringLiteral("Connection reset"));
    layer.lastSocket()->deliver("A B C");

    QTRY_COMPARE(console.lines.size(), 2);
    QCOMPARE(console.lines.at(0), QStringLiteral("An error occurred: Connection reset"));
    QCOMPARE(console.lines.at(1), QStringLiteral("Socket closed."));
    // The datagram was lost with the failed read, so it leaves no row behind.
    QVERIFY(state.devices().empty());
  }

  void shouldSendOncePerLinkAndSayWhereEachCopyWent_data() {
    // QtTest can keep this type in a column because of the metatype declaration at the top of the
    // file.
    QTest::addColumn<std::vector<vostrel::BroadcastLink>>("links");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QStringList>("lines");
    // Interface indexes of the copies that went out, in sending order. An empty list also tells
    // the test that the socket is expected to close.
    QTest::addColumn<QList<int>>("reached");

    QTest::newRow("every link takes it: one Sent line, then one Also line per link")
        << threeLinks() << QList<int>{}
        << QStringList{sentLine(28, 30303), alsoSentLine(QStringLiteral("eth0")),
                       alsoSentLine(QStringLiteral("usb0"))}
        << QList<int>{3, 2, 5};
    // Index 2 is eth0, the second in order. Its refusal does not stop the loop, so usb0 still gets
    // its copy.
    QTest::newRow("a later link refuses: said after the copies that went out")
        << threeLinks() << QList<int>{2}
        << QStringList{sentLine(28, 30303),
                       QStringLiteral("Could not send via eth0: Operation not permitted"),
                       alsoSentLine(QStringLiteral("usb0"))}
        << QList<int>{3, 5};
    // Index 3 is eth1, the first in order. The "Sent" line belongs to the first copy that goes
    // out, here the one through eth0.
    QTest::newRow("the first link refuses: the next one's copy is the Sent line")
        << threeLinks() << QList<int>{3}
        << QStringList{QStringLiteral("Could not send via eth1: Operation not permitted"),
                       sentLine(28, 30303), alsoSentLine(QStringLiteral("usb0"))}
        << QList<int>{2, 5};
    // The copy still goes through interface 2 explicitly; only the "via" wording is left out.
    QTest::newRow("the only link: sent once without naming it")
        << std::vector<vostrel::BroadcastLink>{link(2, QStringLiteral("eth0"))} << QList<int>{}
        << QStringList{sentLine(28, 30303)} << QList<int>{2};
    QTest::newRow("every link refuses: the single send's failure, and the socket closes")
        << threeLinks() << QList<int>{3, 2, 5}
        << vostrel::test::sendFailureLines(QStringLiteral("Operation not permitted"))
        << QList<int>{};
  }

  void shouldSendOncePerLinkAndSayWhereEachCopyWent() {
    QFETCH(std::vector<vostrel::BroadcastLink>, links);
    QFETCH(QList<int>, refused);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, reached);

    FakeSocketLayer layer;
    layer.links = links;
    DiscoverPageState state(layer);
    QPointer<FakeSocket> socket = layer.lastSocket();
    for (int index : refused) {
      socket->refuseSendsVia(index, QStringLiteral("Operation not permitted"));
    }
    // Watches from before the send, so that an early end of the socket would be counted too.
    QSignalSpy ended(socket.data(), &FakeSocket::ended);
    ConsoleCapture console;
    state.resendDiscoveryMessage();

    QList<int> sentVia;
    // Refused copies are not recorded by the fake socket, so this list can be compared directly
    // with the links reached.
    for (const FakeSocket::Sent &sent : socket->sent) {
      QCOMPARE(sent.payload, kRequest);
      QCOMPARE(sent.to, QHostAddress(QHostAddress::Broadcast));
      QCOMPARE(sent.port, 30303);
      sentVia.append(sent.interfaceIndex);
    }
    QCOMPARE(sentVia, reached);
    if (reached.isEmpty()) {
      // With every link refused, the end of the socket is delivered by the event loop, so it has
      // to be awaited before the lines are complete.
      QVERIFY(ended.wait());
      QCOMPARE(console.lines, lines);
      QVERIFY(layer.openSocket() == nullptr);
      return;
    }
    // A link that refuses leaves the socket open for the others and for the answers: the
    // failure of a socket is posted at once, so one pass of the loop would deliver it.
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0);
    QCOMPARE(console.lines, lines);
    QVERIFY(layer.openSocket() != nullptr);

    // Every copy of our own request that comes back is ignored.
    socket->deliverAll({kRequest, kRequest, kRequest});
    QCOMPARE(console.lines, lines);
  }

  // The links are read again at every Refresh: a card plugged in since gets the request, and one
  // pulled out is not tried (its send would fail and close the socket).
  void shouldSendARefreshOnTheLinksAsTheyAreNow() {
    FakeSocketLayer layer;
    layer.links = {link(2, QStringLiteral("eth0")), link(3, QStringLiteral("usb0"))};
    DiscoverPageState state(layer);
    QPointer<FakeSocket> socket = layer.lastSocket();
    ConsoleCapture console;
    state.resendDiscoveryMessage();
    // Hot-plug: usb0 is pulled out and usb1 plugged in.
    layer.links = {link(2, QStringLiteral("eth0")), link(7, QStringLiteral("usb1"))};
    // Makes a send through the removed link visible: it would add a "Could not send" line, and the
    // comparison of all lines below would fail.
    socket->refuseSendsVia(3, QStringLiteral("No such device"));
    state.resendDiscoveryMessage();

    QList<int> sentVia;
    for (const FakeSocket::Sent &sent : socket->sent) {
      sentVia.append(sent.interfaceIndex);
    }
    // The first Refresh uses 2 and 3, the second 2 and 7.
    QCOMPARE(sentVia, (QList<int>{2, 3, 2, 7}));
    QCOMPARE(console.lines,
             (QStringList{sentLine(28, 30303), alsoSentLine(QStringLiteral("usb0")),
                          sentLine(28, 30303), alsoSentLine(QStringLiteral("usb1"))}));
    // The same socket serves both requests; a change of links does not call for a new bind.
    QVERIFY(layer.openSocket() == socket);
  }

  void shouldRebindTheLostPortOnRefresh_data() {
    QTest::addColumn<bool>("deferred");
    // Empty means that the bind succeeds; the test turns that into nullopt for the fake layer.
    QTest::addColumn<QString>("bindError");
    QTest::addColumn<QStringList>("lines");

    // The two ports differ on purpose: the lost port 30304 is bound again, while the request goes
    // to the typed 30303.
    QTest::newRow("bind at once, then the request")
        << false << QString() << QStringList{boundLine(30304), sentLine(28, 30303)};
    QTest::newRow("a later bind, then the request")
        << true << QString() << QStringList{boundLine(30304), sentLine(28, 30303)};
    QTest::newRow("the bind fails: not ready follows")
        << true << QStringLiteral("Could not bind 0.0.0.0:30304: Address already in use")
        << QStringList{QStringLiteral(
                           "Unhandled error: Could not bind 0.0.0.0:30304: Address already in use"),
                       kNotReady};
  }

  void shouldRebindTheLostPortOnRefresh() {
    QFETCH(bool, deferred);
    QFETCH(QString, bindError);
    QFETCH(QStringList, lines);

    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    submit(state, QStringLiteral("30304"));
    // Typed but not submitted: Refresh sends there, yet never binds it.
    state.setPortInput(QStringLiteral("30303"));
    // A failing send is how the port gets lost: the state closes the socket by itself, without the
    // user having submitted anything.
    layer.lastSocket()->failNextSend(QStringLiteral("Network is unreachable"));
    state.resendDiscoveryMessage();
    QTRY_VERIFY(layer.openSocket() == nullptr);

    // Switched on only now, so the earlier binds completed at once.
    layer.deferBinds = deferred;
    ConsoleCapture console;
    state.resendDiscoveryMessage();
    // The port that was bound last, not the one standing in the field.
    QCOMPARE(layer.bindRequests.back(), 30304);
    if (deferred) {
      // While the bind is pending nothing is logged, neither a "Sent" line nor "not ready": the
      // request is held back until the outcome is known.
      QVERIFY(console.lines.isEmpty());
      layer.completeBind(bindError.isEmpty() ? std::nullopt : std::optional<QString>(bindError));
    }
    QCOMPARE(console.lines, lines);

    // After a failed bind Refresh stays put: the user corrects the port and submits it.
    if (!bindError.isEmpty()) {
      const std::size_t binds = layer.bindRequests.size();
      state.resendDiscoveryMessage();
      QCOMPARE(layer.bindRequests.size(), binds);
      QCOMPARE(console.lines.last(), kNotReady);
    }
  }

  // Refresh rebinds a port that was bound and then lost, not one that was refused. Here no bind
  // ever succeeded, so both refreshes report "not ready" and the list of requests stays at the two
  // made earlier.
  void shouldNotRebindOnRefreshAfterARefusedPort() {
    FakeSocketLayer layer;
    layer.refuseBindOf(30303, QStringLiteral("Address already in use"));
    DiscoverPageState state(layer);
    submit(state, QStringLiteral("70000"));
    ConsoleCapture console;
    state.resendDiscoveryMessage();
    state.resendDiscoveryMessage();
    QCOMPARE(layer.bindRequests, (std::vector<std::int64_t>{30303, 70000}));
    QCOMPARE(console.lines, (QStringList{kNotReady, kNotReady}));
  }

  // Sharing the port is a warning, not an error: the bind counts as successful and the request
  // still goes out after the message.
  void shouldWarnWhenAnotherProgramHoldsThePort() {
    ConsoleCapture console;
    FakeSocketLayer layer;
    layer.portsHeldElsewhere = {30304};
    DiscoverPageState state(layer);
    submit(state, QStringLiteral("30304"));
    QCOMPARE(console.lines,
             (QStringList{boundLine(30303), QStringLiteral("Socket closed."), boundLine(30304),
                          QStringLiteral("Port 30304 is also bound by another program: answers "
                                         "may go to it instead"),
                          sentLine(28, 30304)}));
  }

  void shouldSurviveARebindFromInsideTheSocketsOwnSignal() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    // A view that rebinds while a row is being added: the emitting socket must outlive the
    // emission.
    connect(&state, &DiscoverPageState::deviceAppended, &state, [&] {
      state.setPortInput(QStringLiteral("30305"));
      state.changePort();
    });
    QPointer<FakeSocket> first = layer.lastSocket();
    // Both datagrams are queued before the first is read, so the handler changes the port in the
    // middle of the reading.
    first->deliverAll({"A B C", "D E F"});
    QCOMPARE(layer.openSocket()->localPort(), 30305);
    QCOMPARE(state.devices().size(), 1u);
    // Following the pointer needs the object to be alive still: the socket is closed during the
    // emission and deleted later by the event loop, which the next check waits for.
    QVERIFY(!first->isOpen());
    QTRY_VERIFY(first.isNull());
  }

  // The bind itself succeeds and the socket is open, yet without broadcast it cannot carry the
  // request, so the state treats it as not ready.
  void shouldNotSendWhenBroadcastCannotBeEnabled() {
    FakeSocketLayer layer;
    layer.refuseBroadcast = true;
    DiscoverPageState state(layer);
    ConsoleCapture console;
    QVERIFY(layer.openSocket() != nullptr);
    state.resendDiscoveryMessage();
    QCOMPARE(console.lines, QStringList{kNotReady});
    QVERIFY(layer.lastSocket()->sent.empty());
  }

  void shouldWaitForABindInProgressBeforeSending() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    layer.lastSocket()->deliver("A B C");
    // Set after construction, so the first port is bound normally and only the submitted one has
    // to wait.
    layer.deferBinds = true;
    ConsoleCapture console;

    submit(state, QStringLiteral("30304"));
    // The list is emptied at submission, not when the bind completes, so answers found on the old
    // port do not stay in view meanwhile.
    QVERIFY(state.devices().empty());
    QCOMPARE(layer.pendingBinds(), 1u);
    QVERIFY(!console.anyStartsWith(QStringLiteral("Sent ")));

    // Completing the bind also sends the waiting request; the test makes no further call on the
    // state.
    layer.completeBind();
    const int bound = console.indexOf(boundLine(30304));
    const int sent = console.indexOf(sentLine(28, 30304));
    // Has to come first: a missing line has a negative index, and the comparison after it would
    // then pass with the bound line absent.
    QVERIFY(bound >= 0);
    QVERIFY2(sent > bound, qPrintable(console.lines.join(QLatin1Char('|'))));
    QCOMPARE(layer.lastSocket()->sent.back().port, 30304);
  }

  void shouldReportNotReadyWhenTheAwaitedBindFails() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    layer.deferBinds = true;
    ConsoleCapture console;

    submit(state, QStringLiteral("30304"));
    layer.completeBind(
        QStringLiteral("Could not bind 0.0.0.0:30304: The bound address is already in use"));

    QVERIFY(console.lines.contains(QStringLiteral(
        "Unhandled error: Could not bind 0.0.0.0:30304: The bound address is already in use")));
    // The waiting request is not dropped silently: after the bind error it is reported as not
    // sent.
    QCOMPARE(console.lines.last(), kNotReady);
    // The former socket was given up when the new port was submitted, so a failed bind leaves
    // none.
    QVERIFY(layer.openSocket() == nullptr);
  }

  void shouldLeaveAUsablePageWhenTheFirstBindFails() {
    ConsoleCapture console;
    FakeSocketLayer layer;
    // Must precede the state, whose constructor makes the bind that is to fail.
    layer.refuseBindOf(30303, QStringLiteral("The bound address is already in use"));
    DiscoverPageState state(layer);

    // The failure is reported on the console and does not leave the constructor as an exception,
    // so the page exists and can take another port.
    QCOMPARE(console.lines,
             QStringList{QStringLiteral("Unhandled error: The bound address is already in use")});
    state.resendDiscoveryMessage();
    QCOMPARE(console.lines.last(), kNotReady);

    submit(state, QStringLiteral("30304"));
    QCOMPARE(console.lines.last(), sentLine(28, 30304));
  }

  void shouldRebindPortZeroAtEverySubmission() {
    FakeSocketLayer layer;
    DiscoverPageState state(layer);
    ConsoleCapture console;
    submit(state, QStringLiteral("0"));
    submit(state, QStringLiteral("0"));
    // The bound port is the one the system chose, never 0, so every submission of 0 rebinds.
    QCOMPARE(layer.bindRequests, (std::vector<std::int64_t>{30303, 0, 0}));
    // The line names the port that was asked for, so it says 0 both times and not the number the
    // system picked.
    QCOMPARE(console.count(boundLine(0)), 2);
  }

  void shouldCloseTheSocketOnDisposal() {
    ConsoleCapture console;
    FakeSocketLayer layer;
    auto state = std::make_unique<DiscoverPageState>(layer);
    FakeSocket *socket = layer.lastSocket();
    QSignalSpy ended(socket, &FakeSocket::ended);
    state.reset();
    // Read directly after the destruction, with no pass of the event loop between: the state ends
    // its socket itself and does not leave that for later.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(console.lines.last(), QStringLiteral("Socket closed."));
    // The end of the socket and the destruction of the state must not each print the line.
    QCOMPARE(console.count(QStringLiteral("Socket closed.")), 1);
  }

  void shouldDisposeQuietlyWithoutASocket() {
    FakeSocketLayer layer;
    // Set before construction, so the state is destroyed while its very first bind is still
    // pending.
    layer.deferBinds = true;
    auto state = std::make_unique<DiscoverPageState>(layer);
    ConsoleCapture console;
    state.reset();
    // A bind that completes after the page is gone leaves nothing open and prints nothing.
    layer.completeBind();
    QVERIFY(layer.lastSocket() == nullptr);
    QVERIFY(console.lines.isEmpty());
  }

  void shouldSayOnceWhenTheListIsFull() {
    FakeSocketLayer layer;
    // The first limit is lowered to two rows so that a few datagrams fill the list.
    DiscoverPageState state(layer, nullptr, {2, 1024});
    ConsoleCapture console;
    FakeSocket &socket = *layer.lastSocket();
    // MACs 1 and 2 fill the list, 3 and 4 are turned away with a single message for both, and the
    // last answer repeats MAC 1. A known MAC takes no new row, so it updates row 0 even though the
    // list is full.
    socket.deliverAll({"A 1 x", "B 2 x", "C 3 x", "D 4 x", "E 1 y"});

    QCOMPARE(state.devices().size(), 2u);
    QCOMPARE(state.devices().at(0).hostName, std::string("E"));
    const auto isFullLine = [](const QString &line) {
      return line.startsWith(QStringLiteral("Device list full"));
    };
    QCOMPARE(std::count_if(console.lines.begin(), console.lines.end(), isFullLine), 1);

    // Refresh empties the list and allows the message once more: A and B fit again, C does not,
    // and the total rises from one to two.
    state.resendDiscoveryMessage();
    socket.deliverAll({"A 1 x", "B 2 x", "C 3 x"});
    QCOMPARE(std::count_if(console.lines.begin(), console.lines.end(), isFullLine), 2);
  }
};

// Runs the tests under a QCoreApplication, which supplies the event loop for the waits above
// without needing a display.
QTEST_GUILESS_MAIN(TestDiscoverPageState)
#include "tst_discover_page_state.moc"
