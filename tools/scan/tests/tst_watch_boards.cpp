// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_boards.hpp"

#include <QTest>

#include <algorithm>
#include <chrono>

using namespace vostrel;
using namespace vostrel::scan;
using namespace std::chrono_literals;

namespace {

// Drives WatchBoards by hand with made-up answers, events and clock values, then checks the board
// list, the texts kept for export, the timing of rounds and the wording of marks. The helpers
// build the input: one answer, one departure, one list of expected boards. Each test makes its own
// WatchBoards, so no state passes from one to the next. Times are handed in as values, so nothing
// here waits. Tests that depend on the order of answers call roundStarted before each round's
// answers, since that call sets the count of answers back to zero.
WatchedRow row(const char *mac, const char *ip) {
  WatchedRow watched;
  watched.record = {ip, "board", mac, "info"};
  watched.interfaceName = Utf8Text("eth0");
  return watched;
}

// Only the kind and the MAC are filled, as WatchBoards::event reads nothing else. The MAC must be
// spelled as in the answer, because it is looked up as it stands; an unknown one is counted and
// changes no board.
WatchEvent gone(const char *mac) {
  WatchEvent event;
  event.kind = WatchEventKind::Gone;
  event.row.record.macAddress = mac;
  return event;
}

// A list that does not parse ends the whole run: QVERIFY cannot be used here, since it returns
// without a value.
ExpectList expecting(const char *text) {
  QString error;
  std::optional<ExpectList> list = ExpectList::parse(text, QStringLiteral("bench.txt"), error);
  if (!list) {
    qFatal("%s", qPrintable(error));
  }
  return *list;
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared.
class WatchBoardsTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldKeepGoneBoardsAndListExpectedOnesNeverSeen();
  void shouldDropTheOldestGoneBoardWhenFull();
  void shouldSayWhetherRoundsComeOnTime();
  void shouldKeepEachBoardsTextAsItWouldBeWrittenNow();
  void shouldFindEachBoardWhateverOrderTheyAnswerIn();
  void shouldWantMarksOnlyWhileThePageIsRead();
};

void WatchBoardsTest::shouldKeepGoneBoardsAndListExpectedOnesNeverSeen() {
  // One MAC has dashes and the answers have colons: the waiting board is found by its normalised
  // form. The two entries take places 0 and 1 before anything answers, so the first stranger lands
  // at place 2.
  WatchBoards boards(QStringLiteral("bench-3"),
                     expecting("02-00-00-00-00-02\n02:00:00:00:00:09\n"));
  const WallTime at{1000s};
  boards.answered(row("02:00:00:00:00:01", "10.0.0.1"), at);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.2:8080"), at);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.3:8080"), at + 2s);
  // Leaving clears only the present flag, so the address and page target checked below outlive it.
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
  // An empty last-seen time is what marks a board as still waiting; its page target is filled only
  // by an answer.
  QVERIFY(list[1].expected && !list[1].present && !list[1].lastSeen);
  QVERIFY(list[1].pageTarget.empty());
  QCOMPARE(list[2].mac, std::string("02:00:00:00:00:01"));
  QVERIFY(!list[2].present);
  QVERIFY(!list[2].expected);
  QCOMPARE(list[2].pageTarget, std::string("10.0.0.1"));

  const WatchFacts facts = boards.facts();
  QCOMPARE(facts.name, std::string("bench-3"));
  QCOMPARE(facts.expectFile, std::string("bench.txt"));
  // Events are listed as New, Changed, Gone, Missing, so the third entry is the one for boards
  // that left.
  QCOMPARE(facts.events[2], (std::pair<std::string, std::uint64_t>("gone", 1)));
}

void WatchBoardsTest::shouldDropTheOldestGoneBoardWhenFull() {
  // The bound of 3 counts the expected board too, even before it answers.
  WatchBoards boards(QStringLiteral("b"), expecting("02:00:00:00:00:01\n"), 3);
  const WallTime at{1000s};
  boards.answered(row("02:00:00:00:00:01", "10.0.0.1"), at);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.2"), at + 1s);
  boards.answered(row("02:00:00:00:00:03", "10.0.0.3"), at + 2s);
  // With all three gone, the expected board has the oldest time, 1000s, but is passed over. Of the
  // other two, 1001s is older than 1002s, so the board ending in 02 is the one to go.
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
  // Until the requests are out there is no time to measure from, so even 60s against an interval
  // of 2s passes.
  QVERIFY2(boards.roundsOnTime(start + 60s, 2s), "a round still sending is on time");
  boards.roundRequestsSent(start + 1s);
  // Requests were out at 1s and two intervals are 4s, so 5s is the last moment on time; the next
  // check is one millisecond past it.
  QVERIFY(boards.roundsOnTime(start + 5s, 2s));
  QVERIFY2(!boards.roundsOnTime(start + 5001ms, 2s), "no round for more than two intervals");
  boards.roundStarted({}, start + 6s);
  boards.roundRequestsSent(start + 6s);
  QVERIFY(boards.roundsOnTime(start + 7s, 2s));
  QCOMPARE(boards.rounds(), std::uint64_t{2});
}

void WatchBoardsTest::shouldKeepEachBoardsTextAsItWouldBeWrittenNow() {
  WatchBoards boards(QStringLiteral("bench-3"), expecting("02:00:00:00:00:01\n"), 3);
  const WallTime at{1000s};
  // Read after construction, which already moved it once for the expected board; the first check
  // therefore sees no change.
  std::uint64_t generation = boards.textGeneration();
  // After each step the kept texts give what writing every board afresh gives, and the
  // generation of service discovery moves exactly when a text changed.
  const auto check = [&](const char *step, bool textChanges) {
    const WatchFacts facts = boards.facts();
    QVERIFY2(metricsText(boards.boards(), boards.texts(), facts) ==
                 metricsText(boards.boards(), facts),
             step);
    QVERIFY2(serviceDiscoveryJson(boards.texts()) == serviceDiscoveryJson(boards.boards(), facts),
             step);
    QVERIFY2((boards.textGeneration() != generation) == textChanges, step);
    // Reached only when the checks above hold: a failing one returns from the lambda alone, and
    // the later steps still run.
    generation = boards.textGeneration();
  };
  check("only the expected board, never seen", false);
  boards.answered(row("02:00:00:00:00:01", "10.0.0.1"), at);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.2"), at);
  check("two boards answer", true);
  boards.roundStarted({QStringLiteral("eth0")}, {});
  boards.answered(row("02:00:00:00:00:01", "10.0.0.1"), at + 2s);
  boards.answered(row("02:00:00:00:00:02", "10.0.0.2"), at + 2s);
  check("the same answers a round later", false);
  WatchedRow renamed = row("02:00:00:00:00:02", "10.0.0.2");
  // A quote, a line end and a byte that is not valid UTF-8 on its own: both ways of writing must
  // treat them alike.
  renamed.record.hostName = "bo\"ard\n\xE9";
  boards.answered(renamed, at + 4s);
  check("a new host name", true);
  WatchedRow elsewhere = renamed;
  elsewhere.interfaceName = Utf8Text("eth1");
  boards.answered(elsewhere, at + 5s);
  check("another interface", true);
  boards.answered(row("02:00:00:00:00:01", "10.0.0.9:8080"), at + 6s);
  check("another address", true);
  WatchedRow sameText = row("02:00:00:00:00:01", "10.0.0.9:8080");
  sameText.record.otherInfo = "v2";
  sameText.warning = Utf8Text("Outside eth0's network.");
  boards.answered(sameText, at + 7s);
  check("other info and a mark, shown on the page only", false);
  boards.event(gone("02:00:00:00:00:02"));
  check("a board left", true);
  // Every field is as before; the text changes only because the board was not present.
  boards.answered(renamed, at + 8s);
  check("it came back", true);
  boards.event(gone("02:00:00:00:00:02"));
  boards.answered(row("02:00:00:00:00:03", "10.0.0.3"), at + 9s);
  check("a third board", true);
  boards.answered(row("02:00:00:00:00:04", "10.0.0.4"), at + 10s);
  check("full: the gone board made room for a fourth", true);
  QCOMPARE(boards.boards().size(), std::size_t{3});
}

void WatchBoardsTest::shouldFindEachBoardWhateverOrderTheyAnswerIn() {
  // The expected board holds place 0 through four rounds without answering, so the others stand at
  // places 1 to 3.
  WatchBoards boards(QStringLiteral("b"), expecting("02:00:00:00:00:09\n"));
  const WallTime at{1000s};
  const std::vector<std::vector<const char *>> rounds{
      {"01", "02", "03"},       // as first heard
      {"01", "02", "03"},       // the same order again
      {"03", "01", "02"},       // another order
      {"02", "03"},             // one stays silent, the others shift
      {"09", "01", "01", "02"}, // the expected board at last, and one answers twice
  };
  for (std::size_t round = 0; round < rounds.size(); ++round) {
    boards.roundStarted({QStringLiteral("eth0")}, {});
    for (const char *last : rounds[round]) {
      const std::string mac = std::string("02:00:00:00:00:") + last;
      const std::string ip = "10.0." + std::to_string(round) + "." + last;
      boards.answered(row(mac.c_str(), ip.c_str()), at + std::chrono::seconds(round));
    }
    for (const WatchBoard &board : boards.boards()) {
      const std::string last = board.mac.substr(board.mac.size() - 2);
      const bool answered =
          std::find(rounds[round].begin(), rounds[round].end(), last) != rounds[round].end();
      if (answered) {
        QCOMPARE(board.ipAddress, "10.0." + std::to_string(round) + "." + last);
        QVERIFY(board.lastSeen == at + std::chrono::seconds(round));
      } else {
        // A board that stayed silent must not get this round's time, as it would if a place
        // guessed from the last round were used without comparing the MAC.
        QVERIFY2(board.lastSeen != at + std::chrono::seconds(round), board.mac.c_str());
      }
    }
  }
  // The expected board's first answer fills its waiting place, and answering twice in a round adds
  // no second entry.
  QCOMPARE(boards.boards().size(), std::size_t{4});
}

void WatchBoardsTest::shouldWantMarksOnlyWhileThePageIsRead() {
  WatchBoards boards(QStringLiteral("b"), std::nullopt);
  const auto now = std::chrono::steady_clock::now();
  QVERIFY2(!boards.marksWanted(now), "nobody has read the page");
  boards.pageRead(now);
  QVERIFY(boards.marksWanted(now + 30s));
  QVERIFY2(!boards.marksWanted(now + 61s), "nobody has read the page for a minute");

  // Unread, later answers come without their marks worded: the last ones worded stay. Read, an
  // answer without a mark clears it.
  WatchBoards unread(QStringLiteral("b"), std::nullopt);
  WatchedRow marked = row("02:00:00:00:00:01", "10.0.0.1");
  marked.warning = Utf8Text("Outside eth0's network.");
  unread.answered(marked, WallTime{1000s});
  // No round starts in this test, so marks count as unworded until pageRead, and an empty warning
  // leaves the old one.
  unread.answered(row("02:00:00:00:00:01", "10.0.0.1"), WallTime{1002s});
  QCOMPARE(unread.boards()[0].warning.bytes(), std::string("Outside eth0's network."));
  // Takes effect at once, without waiting for the next round to start.
  unread.pageRead(std::chrono::steady_clock::now());
  unread.answered(row("02:00:00:00:00:01", "10.0.0.1"), WallTime{1004s});
  QCOMPARE(unread.boards()[0].warning.bytes(), std::string());
}

QTEST_GUILESS_MAIN(WatchBoardsTest)
#include "tst_watch_boards.moc"
