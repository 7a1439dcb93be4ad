// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "console_capture.hpp"
#include "discovery/discovery_session.hpp"
#include "fake_socket_layer.hpp"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using vostrel::DiscoverySession;
using vostrel::SweepOutcome;
using vostrel::UnsentRequest;
using vostrel::test::ConsoleCapture;
using vostrel::test::FakeSocket;
using vostrel::test::FakeSocketLayer;

namespace {

// Drives a discovery session against a fake socket layer, so refusals, answers and socket failures
// are scripted and no real network is needed. A test prepares links or interfaces where it needs
// them, binds the session, takes the fake socket that the bind opened, and then sends through it
// or feeds it datagrams. Results are read from the lines given to a sink, the captured console,
// the session's signals, and its device list with the origin kept for each row. Binding must come
// before the socket is taken. Sweeps and socket failures finish through the event loop, so tests
// let it run before judging them.
const QByteArray kRequest("Discovery: Who is out there?");

// Gives the address as a number in host byte order, the form in which sweep targets, interface
// addresses and row senders are compared here.
std::uint32_t ipv4(const char *text) {
  return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

// Index 3 stands before index 2 on purpose: the expected lines name eth1 first, so they hold only
// if the session keeps the order the layer gives and does not sort by index.
std::vector<vostrel::BroadcastLink> twoLinks() {
  return {{3, QStringLiteral("eth1"), {}}, {2, QStringLiteral("eth0"), {}}};
}

// Collects the lines a send gives its sink.
struct Lines {
  QStringList lines;
  // The returned sink points back at this object, so the object must stay in place and alive for
  // as long as a sweep can still report. Each line is copied into a QString because a string_view
  // does not own its text.
  [[nodiscard]] vostrel::LineSink sink() {
    return [this](std::string_view line) {
      lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    };
  }
};

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data only fills the table
// for the slot of the same name, which then runs once per row.
class TestDiscoverySession : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // One sweep meets a refused target and a full send buffer, which must be treated differently:
  // the refusal is final and counted, the full buffer only delays the target.
  void shouldSweepEveryTargetAndGoOnPastFailuresAndAFullBuffer() {
    FakeSocketLayer layer;
    DiscoverySession session(layer);
    session.bind(30303);
    FakeSocket &socket = *layer.openSocket();
    // The refused target sits in the middle, so the third one shows that the sweep carries on
    // after a failure.
    socket.refuseSendsTo(QHostAddress(QStringLiteral("10.0.0.2")),
                         QStringLiteral("No route to host"));
    // The buffer is full twice: the sweep waits and sends again instead of counting a failure.
    socket.fillSendBuffer(2);
    // Stays empty until the signal arrives, which lets the wait below tell "not finished yet" from
    // an outcome full of zeros.
    std::optional<SweepOutcome> outcome;
    connect(&session, &DiscoverySession::sweepFinished, this,
            [&](const SweepOutcome &done) { outcome = done; });
    Lines sent;

    // The rate of 100,000 a second keeps pacing from slowing the test down.
    session.sweep({ipv4("10.0.0.1"), ipv4("10.0.0.2"), ipv4("10.0.0.3")}, 30303, 100'000,
                  sent.sink());

    QTRY_VERIFY(outcome.has_value());
    // Three targets split into two delivered and one failed. Had the two full-buffer attempts been
    // counted as failures, these sums would not hold.
    QCOMPARE(outcome->targets, 3u);
    QCOMPARE(outcome->delivered, 2u);
    QCOMPARE(outcome->failed, 1u);
    QCOMPARE(outcome->firstFailure, QStringLiteral("10.0.0.2: No route to host"));
    // Lines follow the order of the targets, with the failure in its own place, and the two
    // attempts on the full buffer leave no line. The request is 28 bytes long.
    QCOMPARE(sent.lines, (QStringList{QStringLiteral("Sent 28 bytes to 10.0.0.1:30303"),
                                      QStringLiteral("Could not send to 10.0.0.2:30303: No route "
                                                     "to host"),
                                      QStringLiteral("Sent 28 bytes to 10.0.0.3:30303")}));
    // Only the accepted sends are recorded, so the entry at index 1 is the third target, 10.0.0.3.
    QCOMPARE(socket.sent.size(), 2u);
    for (const FakeSocket::Sent &one : socket.sent) {
      QCOMPARE(one.payload, kRequest);
      QCOMPARE(one.port, 30303);
    }
    QCOMPARE(socket.sent[1].to, QHostAddress(QStringLiteral("10.0.0.3")));

    // A failed target leaves the socket open: answers still come in.
    QVERIFY(socket.isOpen());
    socket.deliver("A B C");
    QCOMPARE(session.devices().size(), 1u);
  }

  // Closing the session in the middle of a sweep must drop the remaining targets without a late
  // send or a finished signal.
  void shouldStopTheSweepWithTheSocket() {
    FakeSocketLayer layer;
    DiscoverySession session(layer);
    session.bind(30303);
    QPointer<FakeSocket> socket = layer.openSocket();
    bool finished = false;
    connect(&session, &DiscoverySession::sweepFinished, this, [&] { finished = true; });
    Lines sent;
    // Twenty a second: the first goes at once, the second would 50 ms later.
    session.sweep({ipv4("10.0.0.1"), ipv4("10.0.0.2")}, 30303, 20, sent.sink());
    // Checked before the event loop runs again, so the first send has to happen inside the call to
    // sweep itself.
    QCOMPARE(sent.lines.size(), 1);

    session.close();
    // Well past the second's turn: it never goes, and the cut sweep reports nothing.
    QTest::qWait(200);
    QVERIFY(!finished);
    QCOMPARE(sent.lines.size(), 1);
  }

  // The two rows differ only in what happens once every link has refused: either one line for a
  // plain send of 0 bytes and the end of the socket, or a line per link and a socket that lives
  // on.
  void shouldKeepOrFailTheSocketWhenNoLinkTakesTheBroadcast_data() {
    QTest::addColumn<bool>("keepSocket");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("the window: the single send's failure, then the socket ends")
        << false << QStringList{QStringLiteral("Sent 0 bytes to 255.255.255.255:30303")};
    QTest::newRow("the scanner: each refusal said, the socket stays for the targets")
        << true
        << QStringList{QStringLiteral("Could not send via eth1: Operation not permitted"),
                       QStringLiteral("Could not send via eth0: Operation not permitted")};
  }

  // The outcome is the same in both modes, two attempts, none delivered and the first error kept.
  // Only the lines and the fate of the socket depend on the mode.
  void shouldKeepOrFailTheSocketWhenNoLinkTakesTheBroadcast() {
    QFETCH(bool, keepSocket);
    QFETCH(QStringList, lines);
    FakeSocketLayer layer;
    layer.links = twoLinks();
    DiscoverySession session(layer);
    session.bind(30303);
    FakeSocket &socket = *layer.openSocket();
    // Refusals are keyed by interface index, so both 3 and 2 have to be refused for no link to be
    // left.
    for (const vostrel::BroadcastLink &link : layer.links) {
      socket.refuseSendsVia(link.index, QStringLiteral("Operation not permitted"));
    }
    // The spy is set up before the send so that no close signal can slip past it.
    QSignalSpy closed(&session, &DiscoverySession::socketClosed);
    Lines sent;

    const vostrel::RequestOutcome outcome = session.broadcastRequest(
        30303, session.broadcastLinks(), sent.sink(),
        keepSocket ? UnsentRequest::keepSocket : UnsentRequest::failSocket);

    QCOMPARE(outcome.attempted, 2);
    QCOMPARE(outcome.delivered, 0);
    QCOMPARE(outcome.firstError, QStringLiteral("Operation not permitted"));
    QCOMPARE(sent.lines, lines);
    if (keepSocket) {
      // The failure of a socket is a queued call: one pass of the loop would deliver it.
      QCoreApplication::processEvents();
      QCOMPARE(closed.count(), 0);
      QVERIFY(session.boundPort().has_value());
    } else {
      // The wait succeeds only if the signal comes while it is waiting. A socket closed during
      // broadcastRequest itself would therefore fail here.
      QVERIFY(closed.wait());
      QVERIFY(!session.boundPort().has_value());
      // After the failure the bound port is gone, but its number is kept as the lost port.
      QCOMPARE(session.lostPort(), std::optional<std::int64_t>(30303));
    }
  }

  void shouldLogWhenAskedAndKeepTheSenderOfEachRow_data() {
    QTest::addColumn<bool>("log");
    QTest::newRow("logged, as the window does") << true;
    QTest::newRow("silent, as the scanner without --verbose") << false;
  }

  // Logging must not change what is stored: the same datagrams give the same rows and senders
  // whether or not lines are printed.
  void shouldLogWhenAskedAndKeepTheSenderOfEachRow() {
    QFETCH(bool, log);
    FakeSocketLayer layer;
    DiscoverySession session(layer);
    session.setLogAnswers(log);
    session.bind(30303);
    // Capturing starts after the bind, so a line printed by the bind does not enter the count.
    ConsoleCapture console;
    FakeSocket &socket = *layer.openSocket();

    // Four datagrams arrive in all, but only three count as answers, because the session's own
    // request coming back is passed over. A and B share M1, so B replaces row 0 and two rows
    // remain.
    socket.deliverAll({kRequest, "A M1 x"}, QStringLiteral("10.0.0.9"));
    socket.deliver("B M1 y", QStringLiteral("10.0.0.8"));
    socket.deliver("C M2 ip:10.0.0.50", QStringLiteral("10.0.0.7"));

    QCOMPARE(console.lines.size(), log ? 3 : 0);
    if (log) {
      QCOMPARE(console.lines.first(), QStringLiteral("Received response: A M1 x from 10.0.0.9"));
    }
    QCOMPARE(session.devices().size(), 2u);
    // The latest answer's sender, also where the device reports another address.
    QCOMPARE(session.origins().senderOf(0), std::optional<std::uint32_t>(ipv4("10.0.0.8")));
    QCOMPARE(session.origins().senderOf(1), std::optional<std::uint32_t>(ipv4("10.0.0.7")));
    session.clearDevices();
    QCOMPARE(session.devices().size(), 0u);
    socket.deliver("D M3 z", QStringLiteral("10.0.0.6"));
    QCOMPARE(session.origins().senderOf(0), std::optional<std::uint32_t>(ipv4("10.0.0.6")));
  }

  // Both receive modes are held to the same expected lists, so a difference in order, rows or log
  // lines between them fails the test.
  void shouldTakeAnswersInBatchesAsOnePerEvent_data() {
    QTest::addColumn<bool>("batched");
    QTest::addColumn<int>("closeAtDevices");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("changes");
    // Five lines but four changes: "short" is logged as a response yet makes no row, and the
    // request sent back appears in neither list.
    const QStringList all{QStringLiteral("Received response: A M1 x from 10.0.0.9"),
                          QStringLiteral("Received response: B M1 y from 10.0.0.9"),
                          QStringLiteral("Received response: C M2 z from 10.0.0.9"),
                          QStringLiteral("Received response: short from 10.0.0.9"),
                          QStringLiteral("Received response: D M3 w from 10.0.0.9")};
    const QStringList changes{QStringLiteral("appended 0"), QStringLiteral("replaced 0"),
                              QStringLiteral("appended 1"), QStringLiteral("appended 2")};
    QTest::newRow("one per read event, as the window") << false << 0 << all << changes;
    QTest::newRow("batched, as the scanner") << true << 0 << all << changes;
    // A front end that has heard enough closes the session: what came after stays unhandled.
    QTest::newRow("one per read event, closed at two devices")
        << false << 2 << all.mid(0, 3) << changes.mid(0, 3);
    QTest::newRow("batched, closed at two devices")
        << true << 2 << all.mid(0, 3) << changes.mid(0, 3);
  }

  // The session is closed from inside its own deviceAppended signal, so handling has to notice the
  // close between two datagrams, even within one batch.
  void shouldTakeAnswersInBatchesAsOnePerEvent() {
    QFETCH(bool, batched);
    QFETCH(int, closeAtDevices);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, changes);
    FakeSocketLayer layer;
    DiscoverySession session(layer);
    session.setReceiveMode(batched ? DiscoverySession::ReceiveMode::Batched
                                   : DiscoverySession::ReceiveMode::OnePerEvent);
    session.bind(30303);
    ConsoleCapture console;
    QStringList seen;
    connect(&session, &DiscoverySession::deviceAppended, this, [&](int row) {
      seen << QStringLiteral("appended %1").arg(row);
      // The size is at least 1 whenever this runs, so a value of 0 never matches and the session
      // stays open. With 2, the match comes at "C M2 z", before "short" and "D M3 w".
      if (static_cast<int>(session.devices().size()) == closeAtDevices) {
        session.close();
      }
    });
    connect(&session, &DiscoverySession::deviceReplaced, this,
            [&](int row) { seen << QStringLiteral("replaced %1").arg(row); });

    layer.openSocket()->deliverAll({kRequest, "A M1 x", "B M1 y", "C M2 z", "short", "D M3 w"},
                                   QStringLiteral("10.0.0.9"));

    // The filter leaves out other console lines, such as those about the socket. Answers are
    // logged here without a call to setLogAnswers, so logging is on by default.
    QCOMPARE(console.lines.filter(QStringLiteral("Received response: ")), lines);
    QCOMPARE(seen, changes);
    // The rows outlive the close: two are still listed when the session ended at the second
    // device.
    QCOMPARE(session.devices().size(), closeAtDevices > 0 ? 2u : 3u);
  }

  // The lost port describes only the latest failure, so a new bind clears it and an ordinary close
  // does not set it.
  void shouldForgetTheLostPortAtTheNextBind() {
    FakeSocketLayer layer;
    DiscoverySession session(layer);
    session.bind(30304);
    QSignalSpy closed(&session, &DiscoverySession::socketClosed);
    layer.openSocket()->failLater(QStringLiteral("Network is down"));
    QVERIFY(closed.wait());
    QCOMPARE(session.lostPort(), std::optional<std::int64_t>(30304));

    session.bind(30305);
    QCOMPARE(session.lostPort(), std::nullopt);
    // A socket its user closed is not lost.
    session.close();
    QCOMPARE(session.lostPort(), std::nullopt);
  }

  // Two devices with different MACs answer from one address, which gives row 0 a warning. The
  // warnings hold just that mark, while the description wraps it between where and when the row
  // answered.
  void shouldGiveTheMarksWithoutWhereTheRowAnswered() {
    FakeSocketLayer layer;
    layer.interfaces[2] = {QStringLiteral("eth0"), {{ipv4("10.0.0.1"), 24}}};
    DiscoverySession session(layer);
    session.bind(30303);
    FakeSocket &socket = *layer.openSocket();
    socket.deliver("A M1 x", QStringLiteral("10.0.0.9"), 2);
    socket.deliver("B M2 x", QStringLiteral("10.0.0.9"), 2);

    const QStringList warnings = session.origins().warnings(session.devices(), 0);
    QCOMPARE(warnings, QStringList{QStringLiteral("Also answered by M2 (B)")});
    // The time is formatted from the stored value, since the moment of the answer cannot be known
    // in advance.
    QCOMPARE(session.origins().description(session.devices(), 0),
             QStringLiteral("Answered on eth0 (10.0.0.1/24)\n") + warnings.first() +
                 QStringLiteral("\nLast answered at ") +
                 QString::fromStdString(
                     vostrel::localClockTimeText(session.origins().lastAnsweredAt(0))));
  }

  // Times are checked by bracketing them between clock readings taken before and after the
  // deliveries.
  void shouldKeepWhenEachRowLastAnswered() {
    FakeSocketLayer layer;
    DiscoverySession session(layer);
    session.bind(30303);
    FakeSocket &socket = *layer.openSocket();
    const auto now = [] { return std::chrono::system_clock::now(); };

    const auto beforeFirst = now();
    socket.deliver("A M1 x", QStringLiteral("10.0.0.9"));
    socket.deliver("B M2 x", QStringLiteral("10.0.0.8"));
    const auto afterFirst = now();
    const auto firstOfB = session.origins().lastAnsweredAt(1);
    QVERIFY(beforeFirst <= session.origins().lastAnsweredAt(0));
    QVERIFY(session.origins().lastAnsweredAt(0) <= firstOfB && firstOfB <= afterFirst);

    // The pause makes the clock move on, so the strict comparison with the time of row 1 cannot
    // fail on two equal readings.
    QTest::qWait(5);
    // A newer answer of the same MAC replaces its row and its time; the other row keeps its own.
    const auto beforeAgain = now();
    socket.deliver("A M1 y", QStringLiteral("10.0.0.9"));
    QVERIFY(session.origins().lastAnsweredAt(0) >= beforeAgain);
    QVERIFY(session.origins().lastAnsweredAt(0) > firstOfB);
    QCOMPARE(session.origins().lastAnsweredAt(1), firstOfB);
  }

  // The mark of a board outside the card's networks ends with what would reach it.
  void shouldSayHowToReachABoardOutsideTheCardsNetworks_data() {
    QTest::addColumn<QStringList>("senders");
    QTest::addColumn<QString>("warning");

    const QString outside = QStringLiteral(
        "%1 is outside eth1's network 192.168.214.0/24: this computer cannot open its page until "
        "one of them has an address in the other's network. ");
    // The command in this system's own form (each form is checked on its own in the core's
    // tests); what matters here is the address and prefix the session's lists lead to.
    const auto reach = [&](const char *board, const char *offered, int prefix) {
#if defined(_WIN32)
      const QString command =
          QStringLiteral("netsh interface ipv4 add address \"eth1\" %1 %2")
              .arg(QLatin1String(offered),
                   prefix == 16 ? QStringLiteral("255.255.0.0") : QStringLiteral("255.255.255.0"));
#else
      const QString command = QStringLiteral("sudo ip address add %1/%2 dev eth1")
                                  .arg(QLatin1String(offered))
                                  .arg(prefix);
#endif
      return outside.arg(QLatin1String(board)) +
             QStringLiteral("To reach it from this computer: ") + command;
    };
    QTest::newRow("host .254 of the board's /24 on the card it answered on")
        << QStringList{QStringLiteral("10.99.0.5")} << reach("10.99.0.5", "10.99.0.254", 24);
    QTest::newRow("listed devices' addresses are passed over, downwards")
        << QStringList{QStringLiteral("10.99.0.5"), QStringLiteral("10.99.0.254"),
                       QStringLiteral("10.99.0.253")}
        << reach("10.99.0.5", "10.99.0.252", 24);
    QTest::newRow("the board's own address is never offered")
        << QStringList{QStringLiteral("10.99.0.254")} << reach("10.99.0.254", "10.99.0.253", 24);
    QTest::newRow("link-local board: from 169.254.254.x with the /16 prefix")
        << QStringList{QStringLiteral("169.254.7.7")}
        << reach("169.254.7.7", "169.254.254.254", 16);
    QTest::newRow("network already on another card: no command, the reason instead")
        << QStringList{QStringLiteral("10.0.0.5")}
        << outside.arg(QStringLiteral("10.0.0.5")) +
               QStringLiteral("10.0.0.0/24 is already on eth0: unplug one of the two, or give "
                              "the board another address.");
  }

  // Row 0 must carry exactly one warning, and its fix must hold the same command that the warning
  // shows.
  void shouldSayHowToReachABoardOutsideTheCardsNetworks() {
    QFETCH(QStringList, senders);
    QFETCH(QString, warning);

    FakeSocketLayer layer;
    layer.interfaces[2] = {QStringLiteral("eth0"), {{ipv4("10.0.0.1"), 24}}};
    layer.interfaces[3] = {QStringLiteral("eth1"), {{ipv4("192.168.214.1"), 24}}};
    DiscoverySession session(layer);
    session.bind(30303);
    FakeSocket &socket = *layer.openSocket();
    for (int n = 0; n < senders.size(); ++n) {
      socket.deliver("board M" + QByteArray::number(n) + " x", senders[n], 3);
    }

    QCOMPARE(session.origins().warnings(session.devices(), 0), QStringList{warning});
    const vostrel::OffSubnetFix fix = session.origins().fixOf(0);
    const QString lead = QStringLiteral("To reach it from this computer: ");
    const qsizetype leadAt = warning.indexOf(lead);
    // Without the lead text there is no command to offer, indexOf gives -1, and the fix has to be
    // empty.
    QCOMPARE(QString::fromStdString(fix.command),
             leadAt < 0 ? QString() : warning.mid(leadAt + lead.size()));
  }
};

// Provides an event loop without a GUI, which the timers and queued calls in these tests need.
QTEST_GUILESS_MAIN(TestDiscoverySession)
#include "tst_discovery_session.moc"
