// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// Runs inside private network namespaces (see tests/e2e/netns-run) with three links out of the
// app's namespace and one simulated board behind each: every datagram stays inside them.
#include "console_capture.hpp"
#include "discovery/discover_page_state.hpp"
#include "discovery/interfaces.hpp"
#include "discovery/udp_socket.hpp"

#include <QNetworkInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using vostrel::DiscoverPageState;
using vostrel::UdpSocketLayer;
using vostrel::test::ConsoleCapture;

namespace {

// Checks broadcast discovery over real UDP sockets by changing the routes, links and firewall of
// the network namespace it runs in. Helpers call the ip and nft tools for these changes, and the
// environment supplies the gateway addresses. The tests then either ask for the eligible links
// directly or have a page state send its request and compare the console lines and the boards that
// answered. The network is shared by all tests, so each change is undone by a scope guard or by
// the cleanup after each test.
QString env(const QString &name) {
  return qEnvironmentVariable(name.toLatin1().constData());
}

// The interface names in the order of their indexes.
const QStringList kLinks{QStringLiteral("vapp0"), QStringLiteral("vapp1"), QStringLiteral("vapp2")};

// The last character of the name picks the variable, so vapp2 reads LINK2_DEV_ADDR. The name must
// not be empty, which is why callers test for the row without a default route first.
QString gatewayOf(const QString &link) {
  return link == QStringLiteral("vapp0") ? env(QStringLiteral("DEV_ADDR"))
                                         : env(QStringLiteral("LINK%1_DEV_ADDR").arg(link.back()));
}

// False covers a program that cannot start, one that runs longer than ten seconds, a crash and a
// non-zero exit code.
bool run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, arguments);
  return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Arguments are split at every single space, so none of them may contain a space and no two spaces
// may follow each other.
bool ip(const QString &arguments) {
  return run(QStringLiteral("ip"), arguments.split(QLatin1Char(' ')));
}

// Sends through `link` fail with EPERM while the rule is in place, as behind a firewall.
bool dropOutputOn(const QStringList &links) {
  // The chain sets no policy and so accepts by default; only the named links are dropped. For
  // vapp1 the added rule reads: oifname "vapp1" drop.
  QString rules = QStringLiteral("table inet vostrel_test {\n chain out {\n"
                                 "  type filter hook output priority 0;\n");
  for (const QString &link : links) {
    rules += QStringLiteral("  oifname \"%1\" drop\n").arg(link);
  }
  rules += QStringLiteral(" }\n}\n");
  QProcess nft;
  nft.start(QStringLiteral("nft"), {QStringLiteral("-f"), QStringLiteral("-")});
  nft.write(rules.toUtf8());
  // nft reads its rules from standard input until the end, so without this close it would keep
  // waiting and run into the timeout.
  nft.closeWriteChannel();
  return nft.waitForFinished(10000) && nft.exitStatus() == QProcess::NormalExit &&
         nft.exitCode() == 0;
}

// Deletes the whole table, whichever links it names. The result is ignored because cleanup also
// calls this after tests that never added the table, where nft reports an error.
void removeDropRules() {
  run(QStringLiteral("nft"), {QStringLiteral("delete"), QStringLiteral("table"),
                              QStringLiteral("inet"), QStringLiteral("vostrel_test")});
}

QString sentLine() {
  return QStringLiteral("Sent 28 bytes to 255.255.255.255:30303");
}

// Only the additional sends name their link; the first one is reported by the plain line above,
// whichever link it used.
QString alsoSent(const QString &link) {
  return QStringLiteral("Also sent 28 bytes to 255.255.255.255:30303 via ") + link;
}

// Sorted because the boards answer in no fixed order.
QStringList hostNames(const DiscoverPageState &state) {
  QStringList names;
  for (std::size_t row = 0; row < state.devices().size(); ++row) {
    names.append(QString::fromLatin1(state.devices().at(row).hostName));
  }
  names.sort();
  return names;
}

// Must stay in sorted order to match hostNames. Positions also pair with kLinks: with vapp1
// blocked, the entry at index 1 is the board that is missing.
const QStringList kAllBoards{QStringLiteral("board-a"), QStringLiteral("board-b"),
                             QStringLiteral("board-c")};

} // namespace

class TestMultiLink : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // A failure here makes QtTest skip every test, so no route or link is touched outside the
  // prepared namespaces.
  void initTestCase() {
    QVERIFY2(!env(QStringLiteral("LINK2_IF")).isEmpty(), "run me through tests/e2e/netns-run");
    QVERIFY2(run(QStringLiteral("nft"), {QStringLiteral("--version")}),
             "nft is missing: install nftables (scripts/test does)");
  }

  // Runs after every test and every data row. "route replace" works whether the default route was
  // deleted, moved to another link or left alone, and the next row can then delete it again.
  void cleanup() {
    removeDropRules();
    ip(QStringLiteral("route replace default via %1 dev vapp0").arg(gatewayOf(kLinks[0])));
  }

  // An empty link name stands for no default route. With the route on vapp2 the expected order is
  // vapp2, vapp0, vapp1: only the first place changes, the rest stay by index.
  void shouldFindTheLinksDefaultRouteFirst_data() {
    QTest::addColumn<QString>("defaultLink");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("route on the first link") << kLinks[0] << kLinks;
    QTest::newRow("route on the last link: it goes first")
        << kLinks[2] << QStringList{kLinks[2], kLinks[0], kLinks[1]};
    QTest::newRow("no default route: by index") << QString() << kLinks;
  }

  void shouldFindTheLinksDefaultRouteFirst() {
    QFETCH(QString, defaultLink);
    QFETCH(QStringList, order);
    // The old route goes first, since this deletion also proves that the row started from a
    // network with a default route.
    QVERIFY(ip(QStringLiteral("route del default")));
    if (!defaultLink.isEmpty()) {
      QVERIFY(ip(QStringLiteral("route add default via %1 dev %2")
                     .arg(gatewayOf(defaultLink), defaultLink)));
    }
    QStringList names;
    for (const vostrel::BroadcastLink &link : vostrel::eligibleBroadcastLinks()) {
      names.append(link.name);
      QCOMPARE(link.index, QNetworkInterface::interfaceIndexFromName(link.name));
      QVERIFY(!link.ipv4.isEmpty());
    }
    QCOMPARE(names, order);

    // A link that is down is no longer eligible.
    QVERIFY(ip(QStringLiteral("link set vapp1 down")));
    // A failed check returns from the test at once; the guard still brings the link back up for
    // the tests that follow.
    auto up = qScopeGuard([] { ip(QStringLiteral("link set vapp1 up")); });
    const auto links = vostrel::eligibleBroadcastLinks();
    QVERIFY(std::none_of(links.begin(), links.end(), [](const vostrel::BroadcastLink &link) {
      return link.name == QStringLiteral("vapp1");
    }));
  }

  // The link with the default route gets the plain line, and the others follow by index. Without
  // such a route, vapp0 takes the first place.
  void shouldReachTheBoardOnEveryLink_data() {
    QTest::addColumn<QString>("defaultLink");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("default route on the first link")
        << kLinks[0] << QStringList{sentLine(), alsoSent(kLinks[1]), alsoSent(kLinks[2])};
    QTest::newRow("default route on the second link")
        << kLinks[1] << QStringList{sentLine(), alsoSent(kLinks[0]), alsoSent(kLinks[2])};
    QTest::newRow("no default route at all")
        << QString() << QStringList{sentLine(), alsoSent(kLinks[1]), alsoSent(kLinks[2])};
  }

  void shouldReachTheBoardOnEveryLink() {
    QFETCH(QString, defaultLink);
    QFETCH(QStringList, lines);
    QVERIFY(ip(QStringLiteral("route del default")));
    if (!defaultLink.isEmpty()) {
      QVERIFY(ip(QStringLiteral("route add default via %1 dev %2")
                     .arg(gatewayOf(defaultLink), defaultLink)));
    }
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    // Drops what creating the state printed, so the comparison below sees only the lines of the
    // send.
    console.lines.clear();

    state.resendDiscoveryMessage();
    // Compared before the event loop runs, so all three sends are reported within the call and no
    // answer can stand between their lines.
    QCOMPARE(console.lines, lines);
    QTRY_COMPARE(hostNames(state), kAllBoards);
    // Each board answered once; our own three copies came back silently.
    QCOMPARE(console.lines.filter(QStringLiteral("Received response: ")).size(), 3);
    QVERIFY(!console.anyStartsWith(QStringLiteral("Received response: Discovery")));
  }

  // The blocked link is the middle one, so the line for vapp2 shows that sending goes on after the
  // refusal.
  void shouldGoOnWhenOneLinkRefuses() {
    QVERIFY(dropOutputOn({kLinks[1]}));
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    console.lines.clear();

    state.resendDiscoveryMessage();
    QCOMPARE(console.lines,
             (QStringList{sentLine(),
                          QStringLiteral("Could not send via vapp1: Operation not permitted"),
                          alsoSent(kLinks[2])}));
    // A socket fails through a call queued during the send: once a call queued after the send
    // has run, any failure has been delivered.
    bool queuedAfterSendRan = false;
    QMetaObject::invokeMethod(
        &state, [&] { queuedAfterSendRan = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(queuedAfterSendRan);
    QTRY_COMPARE(hostNames(state), (QStringList{kAllBoards[0], kAllBoards[2]}));
    QVERIFY(!console.anyStartsWith(QStringLiteral("An error occurred: ")));
    QVERIFY(!console.lines.contains(QStringLiteral("Socket closed.")));

    // Still open: the next request goes out through the same socket, without a bind.
    console.lines.clear();
    state.resendDiscoveryMessage();
    QCOMPARE(console.lines.first(), sentLine());
  }

  // The rules are added once the state exists, so it is the send that fails. That ends the socket,
  // and the next request must bind again before it sends.
  void shouldFailLikeOneLinkWhenEveryLinkRefusesAndRecoverOnRefresh() {
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    QVERIFY(dropOutputOn(kLinks));
    console.lines.clear();

    state.resendDiscoveryMessage();
    // Waits because the end of the socket is reported through the event loop, after the send has
    // returned.
    QTRY_COMPARE(console.lines.size(), 3);
    QCOMPARE(console.lines,
             vostrel::test::sendFailureLines(QStringLiteral("Operation not permitted")));

    removeDropRules();
    console.lines.clear();
    state.resendDiscoveryMessage();
    QCOMPARE(console.lines, (QStringList{QStringLiteral("Socket bound to port 30303"), sentLine(),
                                         alsoSent(kLinks[1]), alsoSent(kLinks[2])}));
    QTRY_COMPARE(hostNames(state), kAllBoards);
  }

  void shouldSayTheSystemsReasonWhenNothingRoutesTheRequest() {
    // Every link down and no route: the single send of a machine without a network.
    for (const QString &link : kLinks) {
      QVERIFY(ip(QStringLiteral("link set %1 down").arg(link)));
    }
    // Restores the links even when a check fails. Taking a link down also removes its routes, and
    // cleanup, which runs after this guard, puts the default route back.
    auto up = qScopeGuard([] {
      for (const QString &link : kLinks) {
        ip(QStringLiteral("link set %1 up").arg(link));
      }
    });
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    console.lines.clear();
    state.resendDiscoveryMessage();
    QTRY_COMPARE(console.lines.size(), 3);
    QCOMPARE(console.lines,
             vostrel::test::sendFailureLines(QStringLiteral("Network is unreachable")));
  }
};

// Runs without a GUI but with the event loop that the sockets and queued calls depend on.
QTEST_GUILESS_MAIN(TestMultiLink)
#include "tst_multi_link.moc"
