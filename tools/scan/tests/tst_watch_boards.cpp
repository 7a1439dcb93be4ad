// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_boards.hpp"

#include <QTest>

#include <chrono>

using namespace vostrel;
using namespace vostrel::scan;
using namespace std::chrono_literals;

namespace {

WatchedRow row(const char *mac, const char *ip) {
  WatchedRow watched;
  watched.record = {ip, "board", mac, "info"};
  watched.interfaceName = "eth0";
  return watched;
}

WatchEvent gone(const char *mac) {
  WatchEvent event;
  event.kind = WatchEventKind::Gone;
  event.row.record.macAddress = mac;
  return event;
}

ExpectList expecting(const char *text) {
  QString error;
  std::optional<ExpectList> list = ExpectList::parse(text, QStringLiteral("bench.txt"), error);
  if (!list) {
    qFatal("%s", qPrintable(error));
  }
  return *list;
}

} // namespace

class WatchBoardsTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldKeepGoneBoardsAndListExpectedOnesNeverSeen();
  void shouldDropTheOldestGoneBoardWhenFull();
  void shouldSayWhetherRoundsComeOnTime();
};

void WatchBoardsTest::shouldKeepGoneBoardsAndListExpectedOnesNeverSeen() {
  WatchBoards boards(QStringLiteral("bench-3"),
                     expecting("02-00-00-00-00-02\n02:00:00:00:00:09\n"));
  const WallTime at{1000s};
  boards.answered(row("02:00:00:00:00:01", "10.0.0.1"), at);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.2:8080"), at);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.3:8080"), at + 2s);
  boards.event(gone("02:00:00:00:00:01"));

  // The expected boards first, in the list's order, then the others as they first answered.
  const std::vector<WatchBoard> &list = boards.boards();
  QCOMPARE(list.size(), std::size_t{3});
  QCOMPARE(list[0].ipAddress, std::string("10.0.0.3:8080"));
  QCOMPARE(list[0].pageUrl, std::string("http://10.0.0.3:8080"));
  QCOMPARE(list[0].pageTarget, std::string("10.0.0.3:8080"));
  QVERIFY(list[0].present);
  QVERIFY(list[0].expected);
  QVERIFY(list[0].lastSeen == at + 2s);
  QCOMPARE(list[1].mac, std::string("02:00:00:00:00:09"));
  QVERIFY(list[1].expected && !list[1].present && !list[1].lastSeen);
  QVERIFY(list[1].pageTarget.empty());
  QCOMPARE(list[2].mac, std::string("02:00:00:00:00:01"));
  QVERIFY(!list[2].present);
  QVERIFY(!list[2].expected);
  QCOMPARE(list[2].pageTarget, std::string("10.0.0.1"));

  const WatchFacts facts = boards.facts();
  QCOMPARE(facts.name, std::string("bench-3"));
  QCOMPARE(facts.expectFile, std::string("bench.txt"));
  QCOMPARE(facts.events[2], (std::pair<std::string, std::uint64_t>("gone", 1)));
}

void WatchBoardsTest::shouldDropTheOldestGoneBoardWhenFull() {
  WatchBoards boards(QStringLiteral("b"), expecting("02:00:00:00:00:01\n"), 3);
  const WallTime at{1000s};
  boards.answered(row("02:00:00:00:00:01", "10.0.0.1"), at);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.2"), at + 1s);
  boards.answered(row("02:00:00:00:00:03", "10.0.0.3"), at + 2s);
  for (const char *mac : {"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03"}) {
    boards.event(gone(mac));
  }
  // Full: the expected board stays, the oldest of the others makes room.
  boards.answered(row("02:00:00:00:00:04", "10.0.0.4"), at + 3s);
  std::vector<std::string> macs;
  for (const WatchBoard &board : boards.boards()) {
    macs.push_back(board.mac);
  }
  QCOMPARE(macs, (std::vector<std::string>{"02:00:00:00:00:01", "02:00:00:00:00:03",
                                           "02:00:00:00:00:04"}));
}

void WatchBoardsTest::shouldSayWhetherRoundsComeOnTime() {
  WatchBoards boards(QStringLiteral("b"), std::nullopt);
  const WatchBoards::SteadyTime start{100s};
  QVERIFY2(!boards.roundsOnTime(start, 2s), "no round has begun");
  boards.roundStarted({QStringLiteral("eth0")}, start);
  QVERIFY2(boards.roundsOnTime(start + 60s, 2s), "a round still sending is on time");
  boards.roundRequestsSent(start + 1s);
  QVERIFY(boards.roundsOnTime(start + 5s, 2s));
  QVERIFY2(!boards.roundsOnTime(start + 5001ms, 2s), "no round for more than two intervals");
  boards.roundStarted({}, start + 6s);
  boards.roundRequestsSent(start + 6s);
  QVERIFY(boards.roundsOnTime(start + 7s, 2s));
  QCOMPARE(boards.rounds(), std::uint64_t{2});
}

QTEST_GUILESS_MAIN(WatchBoardsTest)
#include "tst_watch_boards.moc"
