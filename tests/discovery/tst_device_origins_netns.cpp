// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// Real sockets on three links (run through tests/e2e/netns-run, see
// tests/discovery/CMakeLists.txt):
//   APP_IF, the first link (default route): board-a, and twin-ip that reports board-a's address
//   vapp1 192.168.214.1/24: board-b, and factory, which answers from 10.0.0.5
//   vapp2 169.254.10.1/16: board-c, and twin-mac with board-b's MAC from an address of its own,
//   so that whichever of board-b and twin-mac answers last, board-c shares its address with no one
#include "console_capture.hpp"
#include "discovery/discover_page_state.hpp"
#include "discovery/udp_socket.hpp"

#include <QTest>

#include <optional>
#include <string>

using vostrel::DiscoverPageState;
using vostrel::UdpSocketLayer;
using vostrel::test::ConsoleCapture;

namespace {

constexpr int kAnswers = 5;
const QString kOutsideVapp1 = QStringLiteral(
    "10.0.0.5 is outside vapp1's network 192.168.214.0/24: this computer cannot open its page "
    "until one of them has an address in the other's network. To reach it from this computer: "
    "sudo ip address add 10.0.0.254/24 dev vapp1");

QString env(const char *name) {
  return qEnvironmentVariable(name);
}

std::optional<std::size_t> rowOf(const DiscoverPageState &state, const char *mac) {
  for (std::size_t row = 0; row < state.devices().size(); ++row) {
    if (state.devices().at(row).macAddress == mac) {
      return row;
    }
  }
  return std::nullopt;
}

// The row's description up to its last line, which must say when the row last answered.
QString describe(const DiscoverPageState &state, const char *mac) {
  const std::optional<std::size_t> row = rowOf(state, mac);
  if (!row) {
    return QStringLiteral("(not listed)");
  }
  const QString description = state.origins().description(state.devices(), *row);
  const QString time =
      QStringLiteral("\nLast answered at ") +
      QString::fromStdString(vostrel::localClockTimeText(state.origins().lastAnsweredAt(*row)));
  if (!description.endsWith(time)) {
    return QStringLiteral("(no time of answer) ") + description;
  }
  return description.chopped(time.size());
}

bool marked(const DiscoverPageState &state, const char *mac) {
  const std::optional<std::size_t> row = rowOf(state, mac);
  return row && state.origins().marked(*row);
}

} // namespace

class TestDeviceOriginsOnThreeLinks : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldShowWhereEachBoardAnsweredAndItsMarks() {
    ConsoleCapture console;
    UdpSocketLayer layer;
    DiscoverPageState state(layer);
    QVERIFY(console.lines.contains(QStringLiteral("Socket bound to port 30303")));
    state.resendDiscoveryMessage();

    // twin-mac's and board-b's answers may come in either order: wait for both.
    QTRY_VERIFY2_WITH_TIMEOUT(state.devices().size() == kAnswers &&
                                  marked(state, "02:00:00:00:0B:01"),
                              qPrintable(console.lines.join(QLatin1Char('\n'))), 10000);

    QCOMPARE(describe(state, "02:00:00:00:0C:01"),
             QStringLiteral("Answered on vapp2 (169.254.10.1/16)"));
    QVERIFY(!marked(state, "02:00:00:00:0C:01"));

    QCOMPARE(describe(state, "02:00:00:00:0B:02"),
             QStringLiteral("Answered on vapp1 (192.168.214.1/24)\n") + kOutsideVapp1);
    QVERIFY(marked(state, "02:00:00:00:0B:02"));
    QCOMPARE(state.origins().fixOf(*rowOf(state, "02:00:00:00:0B:02")).command,
             std::string("sudo ip address add 10.0.0.254/24 dev vapp1"));

    const QString onFirstLink =
        QStringLiteral("Answered on %1 (%2/24)\n").arg(env("APP_IF"), env("APP_ADDR"));
    QCOMPARE(describe(state, "02:00:00:00:0A:01"),
             onFirstLink + QStringLiteral("Also answered by 02:00:00:00:0A:02 (twin-ip)"));
    QCOMPARE(describe(state, "02:00:00:00:0A:02"),
             onFirstLink + QStringLiteral("Also answered by 02:00:00:00:0A:01 (board-a)"));
    QVERIFY(marked(state, "02:00:00:00:0A:01") && marked(state, "02:00:00:00:0A:02"));

    // The row shows the latest of the two boards that share a MAC and names the other address.
    const std::size_t shared = *rowOf(state, "02:00:00:00:0B:01");
    const bool latestOnVapp2 = state.devices().at(shared).hostName == "twin-mac";
    QCOMPARE(describe(state, "02:00:00:00:0B:01"),
             latestOnVapp2
                 ? QStringLiteral("Answered on vapp2 (169.254.10.1/16)\nAlso answered from "
                                  "192.168.214.2: two devices may share this MAC address")
                 : QStringLiteral("Answered on vapp1 (192.168.214.1/24)\nAlso answered from "
                                  "169.254.10.3: two devices may share this MAC address"));
  }
};

QTEST_GUILESS_MAIN(TestDeviceOriginsOnThreeLinks)
#include "tst_device_origins_netns.moc"
