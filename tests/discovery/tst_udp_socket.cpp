// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// Runs inside a private pair of network namespaces (see tests/e2e/netns-run), with simulated
// devices on the other end: every datagram stays inside them.
#include "console_capture.hpp"
#include "core/protocol.hpp"
#include "discovery/discover_page_state.hpp"
#include "discovery/udp_socket.hpp"

#include <QNetworkInterface>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <memory>

using vostrel::DiscoverPageState;
using vostrel::UdpSocket;
using vostrel::UdpSocketLayer;
using vostrel::test::ConsoleCapture;

namespace {

QString env(const char *name) {
  return qEnvironmentVariable(name);
}

void submit(DiscoverPageState &state, const QString &text) {
  state.setPortInput(text);
  state.changePort();
  state.resendDiscoveryMessage();
}

// The layer binds synchronously: the socket, or nullptr with the reason on the test's log.
std::unique_ptr<vostrel::DatagramSocket> bindNow(UdpSocketLayer &layer, std::int64_t port) {
  std::unique_ptr<vostrel::DatagramSocket> bound;
  layer.bind(port, [&](std::unique_ptr<vostrel::DatagramSocket> socket, const QString &error) {
    if (!socket) {
      qWarning("%s", qPrintable(error));
    }
    bound = std::move(socket);
  });
  return bound;
}

// An option of the process's UDP socket bound to `port`, read from the system as any program
// would see it: the socket is found among the open descriptors by its local address.
int optionOfSocketOn(std::uint16_t port, int level, int name) {
  for (int fd = 0; fd < 1024; ++fd) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    int type = 0;
    socklen_t typeLength = sizeof type;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != port ||
        getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM) {
      continue;
    }
    int value = 0;
    socklen_t valueLength = sizeof value;
    return getsockopt(fd, level, name, &value, &valueLength) == 0 ? value : -1;
  }
  return -1;
}

bool runIp(const QStringList &arguments) {
  return QProcess::execute(QStringLiteral("ip"), arguments) == 0;
}

} // namespace

class TestUdpSocket : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    QVERIFY2(!env("DEV_ADDR").isEmpty(), "run me through tests/e2e/netns-run");
  }

  void shouldBindWithTheAgreedOptions() {
    UdpSocketLayer layer;
    std::unique_ptr<vostrel::DatagramSocket> bound = bindNow(layer, 30310);
    QVERIFY(bound);
    auto &socket = static_cast<UdpSocket &>(*bound);
    QCOMPARE(socket.localPort(), 30310);
    QCOMPARE(optionOfSocketOn(30310, SOL_SOCKET, SO_REUSEADDR), 1);
    QCOMPARE(optionOfSocketOn(30310, SOL_SOCKET, SO_REUSEPORT), 0);
    QCOMPARE(optionOfSocketOn(30310, IPPROTO_IP, IP_MULTICAST_TTL), 1);
    // Root may go beyond net.core.rmem_max: the whole burst's queue is granted, and the socket
    // says what the system holds.
    QCOMPARE(socket.receiveBufferBytes(), optionOfSocketOn(30310, SOL_SOCKET, SO_RCVBUF));
    QVERIFY(socket.receiveBufferBytes() >= vostrel::kBurstReceiveBufferBytes);
    socket.setBroadcastEnabled(false);
    QVERIFY(!socket.broadcastEnabled());
    socket.setBroadcastEnabled(true);
    QVERIFY(socket.broadcastEnabled());

    QVERIFY_THROWS_EXCEPTION(vostrel::SocketError, layer.bind(65536, {}));
    QVERIFY_THROWS_EXCEPTION(vostrel::SocketError, layer.bind(-1, {}));
    socket.close();
  }

  void shouldWalkTheRoadOfOneDiscovery() {
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    QCOMPARE(console.lines, QStringList{QStringLiteral("Socket bound to port 30303")});

    state.resendDiscoveryMessage();
    QCOMPARE(console.lines.value(1), QStringLiteral("Sent 28 bytes to 255.255.255.255:30303"));
    QTRY_COMPARE(state.devices().size(), 3u);
    for (std::size_t row = 0; row < 3; ++row) {
      QCOMPARE(QString::fromLatin1(state.devices().at(row).ipAddress), env("DEV_ADDR"));
      QCOMPARE(QString::fromLatin1(state.devices().at(row).hostName),
               QStringLiteral("sim-a-%1").arg(row + 1));
    }
    // Our own broadcast comes back to the bound port and is ignored without a line.
    QVERIFY(!console.anyStartsWith(QStringLiteral("Received response: Discovery: Who")));
    QCOMPARE(console.lines.filter(QStringLiteral("Received response: ")).size(), 3);
  }

  void shouldSendFromTheSubmittedPortAndRefreshToTheTypedOne() {
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);

    // The second simulator listens on 30304 and answers to the port the request came from.
    submit(state, QStringLiteral("30304"));
    QTRY_COMPARE(state.devices().size(), 2u);
    QCOMPARE(QString::fromLatin1(state.devices().at(0).hostName), QStringLiteral("sim-b-1"));
    QVERIFY(console.indexOf(QStringLiteral("Socket bound to port 30304")) <
            console.indexOf(QStringLiteral("Sent 28 bytes to 255.255.255.255:30304")));

    // Typed but not submitted: the request goes to 30303 from the socket still on 30304.
    const qsizetype lines = console.lines.size();
    state.setPortInput(QStringLiteral("30303"));
    state.resendDiscoveryMessage();
    QCOMPARE(console.lines.mid(lines),
             QStringList{QStringLiteral("Sent 28 bytes to 255.255.255.255:30303")});
    QTRY_COMPARE(state.devices().size(), 3u);
    QCOMPARE(QString::fromLatin1(state.devices().at(0).hostName), QStringLiteral("sim-a-1"));
  }

  void shouldReportThatPortZeroCannotBeSentTo() {
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    console.lines.clear();

    submit(state, QStringLiteral("0"));
    QTRY_VERIFY(console.lines.contains(QStringLiteral("Socket closed.")) &&
                console.lines.last() == QStringLiteral("Socket closed."));
    const int bound = console.indexOf(QStringLiteral("Socket bound to port 0"));
    const int sent = console.indexOf(QStringLiteral("Sent 0 bytes to 255.255.255.255:0"));
    QVERIFY2(bound >= 0 && sent > bound, qPrintable(console.lines.join(QLatin1Char('|'))));
    QVERIFY(console.lines.at(sent + 1).startsWith(QStringLiteral("An error occurred: ")));
  }

  void shouldRecoverFromAPortHeldByAnotherSocket() {
    QUdpSocket holder;
    QVERIFY(
        holder.bind(QHostAddress(QHostAddress::AnyIPv4), 30320, QAbstractSocket::DontShareAddress));
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);

    submit(state, QStringLiteral("30320"));
    QVERIFY2(console.lines.contains(QStringLiteral(
                 "Unhandled error: Could not bind 0.0.0.0:30320: Address already in use")),
             qPrintable(console.lines.join(QLatin1Char('|'))));
    QCOMPARE(console.lines.last(),
             QStringLiteral("Socket not initialized or broadcast not enabled"));

    submit(state, QStringLiteral("30303"));
    QTRY_COMPARE(state.devices().size(), 3u);
  }

  void shouldFailAndRecoverWhenTheNetworkGoesAway_data() {
    QTest::addColumn<QStringList>("breakIt");
    QTest::addColumn<QStringList>("mendIt");
    // Without an IPv4 address the link is not eligible: the single send finds no route.
    QTest::newRow("address removed") << QStringList{QStringLiteral("addr"), QStringLiteral("del"),
                                                    env("APP_ADDR") + QStringLiteral("/24"),
                                                    QStringLiteral("dev"), env("APP_IF")}
                                     << QStringList{QStringLiteral("addr"), QStringLiteral("add"),
                                                    env("APP_ADDR") + QStringLiteral("/24"),
                                                    QStringLiteral("dev"), env("APP_IF")};
    QTest::newRow("interface down mid-session")
        << QStringList{QStringLiteral("link"), QStringLiteral("set"), env("APP_IF"),
                       QStringLiteral("down")}
        << QStringList{QStringLiteral("link"), QStringLiteral("set"), env("APP_IF"),
                       QStringLiteral("up")};
  }

  void shouldFailAndRecoverWhenTheNetworkGoesAway() {
    QFETCH(QStringList, breakIt);
    QFETCH(QStringList, mendIt);
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    state.resendDiscoveryMessage();
    QTRY_COMPARE(state.devices().size(), 3u);

    QVERIFY(runIp(breakIt));
    console.lines.clear();
    const auto mendNetwork = [&] {
      runIp(mendIt);
      // A link that goes down loses its routes; put the default route back as well.
      runIp({QStringLiteral("route"), QStringLiteral("replace"), QStringLiteral("default"),
             QStringLiteral("via"), env("DEV_ADDR")});
    };
    auto mendOnFailure = qScopeGuard(mendNetwork);
    state.resendDiscoveryMessage();
    QTRY_COMPARE(console.lines.size(), 3);
    // The system's own reason, not Qt's "Unable to send a message".
    QCOMPARE(console.lines,
             vostrel::test::sendFailureLines(QStringLiteral("Network is unreachable")));
    // Still broken: the rebind works, the send fails again.
    state.resendDiscoveryMessage();
    QCOMPARE(console.lines.at(3), QStringLiteral("Socket bound to port 30303"));
    QCOMPARE(console.lines.at(4), QStringLiteral("Sent 0 bytes to 255.255.255.255:30303"));
    QTRY_COMPARE(console.lines.last(), QStringLiteral("Socket closed."));

    mendNetwork();
    mendOnFailure.dismiss();
    // Recovery: Refresh binds the lost socket's port again and sends. A link that has just come
    // up may need a moment before it carries the broadcast.
    bool recovered = false;
    for (int attempt = 0; attempt < 10 && !recovered; ++attempt) {
      state.resendDiscoveryMessage();
      recovered = QTest::qWaitFor([&] { return state.devices().size() == 3u; }, 1000);
    }
    QVERIFY2(recovered, qPrintable(console.lines.join(QLatin1Char('|'))));
    QVERIFY(console.lines.contains(QStringLiteral("Socket bound to port 30303")));
  }

  void shouldWarnWhenAnotherSocketHoldsThePort_data() {
    QTest::addColumn<bool>("held");
    QTest::newRow("a second holder with address reuse") << true;
    QTest::newRow("no other holder") << false;
  }

  void shouldWarnWhenAnotherSocketHoldsThePort() {
    QFETCH(bool, held);
    QUdpSocket holder;
    if (held) {
      QVERIFY(
          holder.bind(QHostAddress(QHostAddress::AnyIPv4), 30330, QAbstractSocket::ShareAddress));
    }
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    submit(state, QStringLiteral("30330"));
    const QString warning =
        QStringLiteral("Port 30330 is also bound by another program: answers may go to it instead");
    QCOMPARE(console.lines.contains(warning), held);
    if (held) {
      QCOMPARE(console.indexOf(warning),
               console.indexOf(QStringLiteral("Socket bound to port 30330")) + 1);
    }
    // A rebind of our own port finds only our own closed socket: no warning.
    console.lines.clear();
    submit(state, QStringLiteral("30331"));
    submit(state, QStringLiteral("30330"));
    QCOMPARE(console.lines.contains(warning), held);
  }

  void shouldTellTheInterfaceADatagramArrivedOn() {
    UdpSocketLayer layer;
    std::unique_ptr<vostrel::DatagramSocket> bound = bindNow(layer, 30340);
    QVERIFY(bound);
    // The simulators answer the request to the port it came from.
    QCOMPARE(bound->send(QByteArray(vostrel::kDiscoveryRequest.data(), 28),
                         QHostAddress(QHostAddress::Broadcast), 30303),
             28);
    std::optional<vostrel::Datagram> datagram;
    QVERIFY(QTest::qWaitFor([&] { return (datagram = bound->receive()).has_value(); }));
    QCOMPARE(datagram->sender, QHostAddress(env("DEV_ADDR")));
    QCOMPARE(datagram->interfaceIndex, QNetworkInterface::interfaceIndexFromName(env("APP_IF")));
  }

  void shouldTakeDatagramsInBatchesInOrderAndWhole() {
    UdpSocketLayer layer;
    std::unique_ptr<vostrel::DatagramSocket> bound = bindNow(layer, 30350);
    QVERIFY(bound);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    const QHostAddress self(env("APP_ADDR"));
    QByteArray largest(static_cast<qsizetype>(vostrel::kMaxDatagramSize), 'x');
    std::vector<QByteArray> payloads;
    for (int i = 0; i < 300; ++i) {
      payloads.push_back(i == 100 ? QByteArray() : i == 200 ? largest : QByteArray::number(i));
      QCOMPARE(peer.writeDatagram(payloads.back(), self, 30350), payloads.back().size());
    }

    vostrel::DatagramBatch batch;
    std::vector<QByteArray> taken;
    std::size_t largestBatch = 0;
    const auto takeBatch = [&](std::size_t most) {
      bound->receiveBatch(batch, most);
      largestBatch = std::max(largestBatch, batch.size());
      for (const vostrel::DatagramBatch::Entry &entry : batch.entries()) {
        taken.emplace_back(entry.payload.data(), static_cast<qsizetype>(entry.payload.size()));
        QCOMPARE(entry.sender, self.toIPv4Address());
        QCOMPARE(entry.senderPort, peer.localPort());
        // Sent to our own address: the system names the link that holds it.
        QCOMPARE(entry.interfaceIndex, QNetworkInterface::interfaceIndexFromName(env("APP_IF")));
      }
    };
    takeBatch(3);
    QCOMPARE(taken.size(), 3u);
    QVERIFY(QTest::qWaitFor([&] {
      takeBatch(1000);
      return taken.size() >= payloads.size();
    }));
    QVERIFY(taken == payloads);
    // A batch takes what waits, not one datagram per call.
    QVERIFY(largestBatch > 3);
    QCOMPARE(bound->receiveBatch(batch, 1000), 0u);
    QVERIFY(batch.empty());
  }

  // Read as the session reads: on each read event, batches until one comes back short. Every
  // spell of datagrams, also one that comes after the socket has been drained and idle, must
  // raise a read event again.
  void shouldRaiseReadEventsForEverySpellOfDatagrams() {
    UdpSocketLayer layer;
    std::unique_ptr<vostrel::DatagramSocket> bound = bindNow(layer, 30360);
    QVERIFY(bound);
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    const QHostAddress self(env("APP_ADDR"));
    vostrel::DatagramBatch batch;
    std::vector<QByteArray> taken;
    int readEvents = 0;
    QObject::connect(bound.get(), &vostrel::DatagramSocket::eventRaised,
                     [&](vostrel::SocketEvent event) {
                       if (event != vostrel::SocketEvent::Read) {
                         return;
                       }
                       ++readEvents;
                       constexpr std::size_t kMost = 64;
                       while (bound->receiveBatch(batch, kMost) > 0) {
                         for (const vostrel::DatagramBatch::Entry &entry : batch.entries()) {
                           taken.emplace_back(entry.payload.data(),
                                              static_cast<qsizetype>(entry.payload.size()));
                         }
                         if (batch.size() < kMost) {
                           break;
                         }
                       }
                     });
    std::vector<QByteArray> sent;
    for (const int spell : {1, 200, 1, 3}) {
      for (int i = 0; i < spell; ++i) {
        sent.push_back(QByteArray::number(sent.size()));
        QCOMPARE(peer.writeDatagram(sent.back(), self, 30360), sent.back().size());
      }
      QVERIFY2(QTest::qWaitFor([&] { return taken.size() == sent.size(); }, 5000),
               qPrintable(QStringLiteral("%1 of %2 taken").arg(taken.size()).arg(sent.size())));
      // Idle a while with the queue empty before the next spell.
      QTest::qWait(20);
    }
    QVERIFY(taken == sent);
    QVERIFY(readEvents >= 4);
  }

  void shouldTakeEmptyAndLargestDatagramsWhole() {
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    state.resendDiscoveryMessage();

    QByteArray largest("big M ");
    largest.append(
        QByteArray(static_cast<qsizetype>(vostrel::kMaxDatagramSize) - largest.size(), 'x'));
    QUdpSocket peer;
    const QHostAddress self(env("APP_ADDR"));
    QCOMPARE(peer.writeDatagram(QByteArray(), self, 30303), 0);
    QCOMPARE(peer.writeDatagram(largest, self, 30303), largest.size());

    QTRY_COMPARE(state.devices().size(), 4u);
    QVERIFY(console.lines.contains(QStringLiteral("Received response:  from ") + env("APP_ADDR")));
    bool foundLargest = false;
    for (std::size_t row = 0; row < state.devices().size(); ++row) {
      if (state.devices().at(row).hostName == "big") {
        foundLargest = state.devices().at(row).otherInfo.size() ==
                       static_cast<std::size_t>(largest.size() - 6);
      }
    }
    QVERIFY(foundLargest);
  }
};

QTEST_GUILESS_MAIN(TestUdpSocket)
#include "tst_udp_socket.moc"
