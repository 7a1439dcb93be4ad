// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_output.hpp"

#include "core/watch_tracker.hpp"

#include <QTest>

#include <chrono>
#include <string>
#include <vector>

using namespace vostrel;
using namespace vostrel::scan;
using namespace std::chrono;

namespace {

// 2026-12-15 14:03:22.123 UTC
const WallTime kT0 = sys_days{year{2026} / December / 15} + 14h + 3min + 22s + 123ms;

// The sender is set to the same address as the record, so passing another `ip` changes two fields
// at once. A test that wants one of them alone has to edit the row afterwards. The warning starts
// empty.
WatchedRow board(const std::string &mac, const std::string &ip = "10.0.0.7",
                 const std::string &host = "bench-7") {
  return {{ip, host, mac, "fw 1.0"}, Utf8Text("eth1"), ip, Utf8Text()};
}

// "kind:mac" words of events, in order.
QString summary(const std::vector<WatchEvent> &events) {
  QStringList words;
  for (const WatchEvent &event : events) {
    words << QStringLiteral("%1:%2").arg(QLatin1String(watchEventName(event.kind)),
                                         QString::fromStdString(event.row.record.macAddress));
  }
  // No events join to an empty string, which compares equal to the QString() that the tests expect
  // for a quiet round.
  return words.join(QLatin1Char(' '));
}

// Feeds one round's answers and its end; returns every event it made.
std::vector<WatchEvent> round(WatchTracker &tracker, const std::vector<WatchedRow> &answers,
                              WallTime at = kT0) {
  std::vector<WatchEvent> events;
  for (const WatchedRow &answer : answers) {
    // An answer that changes nothing gives no event, so the list can be shorter than the answers.
    if (std::optional<WatchEvent> event = tracker.answered(answer, at)) {
      events.push_back(std::move(*event));
    }
  }
  // Ending the round is what counts a miss for the devices that did not answer, so it comes after
  // the answers and once for each round. Gone events therefore follow the new and changed events
  // of the same round.
  for (WatchEvent &event : tracker.roundEnded(at)) {
    events.push_back(std::move(event));
  }
  return events;
}

QString q(const std::string &text) {
  return QString::fromStdString(text);
}

// A fixed offset of zero keeps the table's clock independent of the time zone of the machine that
// runs the tests: kT0 gives "14:03:22" everywhere.
std::string utcClock(WallTime at) {
  return clockTimeText(at, seconds{0});
}

} // namespace

// Needed for the OutputFormat column of the quoting test, whose values QTest keeps as QVariant.
Q_DECLARE_METATYPE(OutputFormat)

class WatchTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldReportAChangeOfWhatTheRowShows_data();
  void shouldReportAChangeOfWhatTheRowShows();
  void shouldKeepTheInterfaceItWasListedWith_data();
  void shouldKeepTheInterfaceItWasListedWith();
  void shouldGoAfterMissedRoundsInARowAndComeBackNew();
  void shouldReportGoneInOrderOfFirstAnswerWithTheLastRow();
  void shouldForgetGoneDevicesOverDaysOfChurn();
  void shouldTrackNoMoreThanItsLimit();
  void shouldCompleteOnlyRowsThatMakeEventsAndKeepThemCompleted();
  void shouldWriteJsonLinesWithEventAndUtcTimeFirst();
  void shouldQuoteCutAndUndrawableTextAsTheScanDoes_data();
  void shouldQuoteCutAndUndrawableTextAsTheScanDoes();
  void shouldWriteCsvWithEventAndTimeColumnsAndTheHeaderOnce();
  void shouldWriteTableLinesPaddedAsTheTableAndMarked();
  void shouldSayWhatTheWatchAsksAndHowOften_data();
  void shouldSayWhatTheWatchAsksAndHowOften();
};

// `field` selects what the test's switch changes in the row; -1 matches no case and leaves it as
// it was. `events` covers two rounds, the first with the plain row and the second with the changed
// one.
void WatchTest::shouldReportAChangeOfWhatTheRowShows_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("events");

  QTest::newRow("the same answer again is no event") << -1 << QStringLiteral("new:AA");
  QTest::newRow("another IP address") << 0 << QStringLiteral("new:AA changed:AA");
  QTest::newRow("another host name") << 1 << QStringLiteral("new:AA changed:AA");
  // A device is known by the exact text of its MAC address, so "aa" opens a second entry. "AA"
  // misses that round without a gone event, since a tracker with default settings does not give up
  // a device after one miss.
  QTest::newRow("a MAC that differs in case is another device")
      << 2 << QStringLiteral("new:AA new:aa");
  QTest::newRow("other information") << 3 << QStringLiteral("new:AA changed:AA");
  QTest::newRow("another interface for one round alone is no event")
      << 4 << QStringLiteral("new:AA");
  QTest::newRow("another sender") << 5 << QStringLiteral("new:AA changed:AA");
  // The mark is the row's warning text. It is carried along with an event but is not compared when
  // deciding whether there is one.
  QTest::newRow("a mark alone is no event") << 6 << QStringLiteral("new:AA");
}

void WatchTest::shouldReportAChangeOfWhatTheRowShows() {
  QFETCH(int, field);
  QFETCH(QString, events);
  WatchTracker tracker;
  WatchedRow changed = board("AA");
  switch (field) {
  case 0:
    changed.record.ipAddress = "10.0.0.8";
    break;
  case 1:
    changed.record.hostName = "bench-8";
    break;
  case 2:
    changed.record.macAddress = "aa";
    break;
  case 3:
    changed.record.otherInfo = "fw 2.0";
    break;
  case 4:
    changed.interfaceName = Utf8Text("eth2");
    break;
  case 5:
    changed.from = "10.0.0.1";
    break;
  case 6:
    changed.warning = Utf8Text("10.0.0.7 is outside eth1's network");
    break;
  default:
    break;
  }
  std::vector<WatchEvent> seen = round(tracker, {board("AA")});
  // The changed row is answered twice within one round. The first copy may make an event; the
  // second then equals what the tracker holds and must stay silent, or "changed:AA" would appear
  // twice.
  for (WatchEvent &event : round(tracker, {changed, changed})) {
    seen.push_back(std::move(event));
  }
  QCOMPARE(summary(seen), events);
}

void WatchTest::shouldKeepTheInterfaceItWasListedWith_data() {
  // Rounds split by '|', each the interfaces one board answered on, in order of arrival; a '+'
  // marks an answer with new information.
  QTest::addColumn<QString>("rounds");
  // "kind:interface" of each event, '+' when it carries the new information.
  QTest::addColumn<QString>("events");

  // The same board is heard on both cards in each round, in changing order. As long as eth1 is
  // among them the row stays on eth1, so the order of arrival makes no event.
  QTest::newRow("heard on two cards in either order") << "eth1 eth2|eth2 eth1|eth1 eth2|eth2 eth1"
                                                      << "new:eth1";
  QTest::newRow("first heard on the second card keeps it") << "eth2 eth1|eth1 eth2"
                                                           << "new:eth2";
  // The first round on eth2 alone is tolerated, as the next row shows. When the board stays away
  // from eth1 for further rounds, the move is reported, once.
  QTest::newRow("moved to another card") << "eth1|eth2|eth2|eth2"
                                         << "new:eth1 changed:eth2";
  QTest::newRow("back on its card after one round away") << "eth1|eth2|eth1 eth2"
                                                         << "new:eth1";
  // In the second round the new information arrives on eth2 before eth1. It must come out neither
  // as changed:eth2+ nor a second time when the eth1 copy follows.
  QTest::newRow("a change heard first on the other card is said once, on its own card")
      << "eth1 eth2|eth2+ eth1+|eth1+ eth2+"
      << "new:eth1 changed:eth1+";
}

void WatchTest::shouldKeepTheInterfaceItWasListedWith() {
  QFETCH(QString, rounds);
  QFETCH(QString, events);
  WatchTracker tracker;
  QStringList seen;
  // "eth1 eth2|eth2+ eth1+" gives two rounds of two answers each, the second pair with "fw 2.0".
  // All answers come from the one board "AA", so only the interface and the information vary.
  for (const QString &answers : rounds.split(QLatin1Char('|'))) {
    std::vector<WatchedRow> rows;
    // Taken by value, because the '+' is cut off the name before it is used as the interface.
    for (QString name : answers.split(QLatin1Char(' '))) {
      WatchedRow row = board("AA");
      if (name.endsWith(QLatin1Char('+'))) {
        name.chop(1);
        row.record.otherInfo = "fw 2.0";
      }
      row.interfaceName = Utf8Text(name.toStdString());
      rows.push_back(std::move(row));
    }
    // Events of all rounds go into one list without marking where a round ended, so the test fixes
    // which events come and in what order, not the round they came in.
    for (const WatchEvent &event : round(tracker, rows)) {
      seen << QStringLiteral("%1:%2%3").arg(
          QLatin1String(watchEventName(event.kind)), q(event.row.interfaceName.bytes()),
          event.row.record.otherInfo == "fw 2.0" ? QStringLiteral("+") : QString());
    }
  }
  QCOMPARE(seen.join(QLatin1Char(' ')), events);
}

// With a limit of 3, a device is gone at the end of the third round in a row without its answer.
// BB answers throughout and shows that one device's misses do not touch another.
void WatchTest::shouldGoAfterMissedRoundsInARowAndComeBackNew() {
  WatchTracker tracker(3);
  QCOMPARE(summary(round(tracker, {board("AA"), board("BB")})), QStringLiteral("new:AA new:BB"));
  QCOMPARE(summary(round(tracker, {board("BB")})), QString());
  QCOMPARE(summary(round(tracker, {board("BB")})), QString());
  // AA answers again after missing two rounds: its count starts over.
  QCOMPARE(summary(round(tracker, {board("AA"), board("BB")})), QString());
  // First of three misses counted from zero. Had the two earlier ones been kept, "gone:AA" would
  // already come here.
  QCOMPARE(summary(round(tracker, {board("BB")})), QString());
  QCOMPARE(summary(round(tracker, {board("BB")})), QString());
  QCOMPARE(summary(round(tracker, {board("BB")})), QStringLiteral("gone:AA"));
  // A gone device is dropped from the tracker, which leaves BB alone. That is why AA's next answer
  // is new and not changed.
  QCOMPARE(tracker.size(), std::size_t{1});
  QCOMPARE(summary(round(tracker, {board("AA"), board("BB")})), QStringLiteral("new:AA"));

  // The smallest limit used here: one silent round is enough.
  WatchTracker impatient(1);
  QCOMPARE(summary(round(impatient, {board("AA")})), QStringLiteral("new:AA"));
  QCOMPARE(summary(round(impatient, {})), QStringLiteral("gone:AA"));
}

void WatchTest::shouldReportGoneInOrderOfFirstAnswerWithTheLastRow() {
  WatchTracker tracker(1);
  std::vector<WatchedRow> many;
  for (int i = 0; i < 50; ++i) {
    // The number is padded to two digits, so the boards are M00 to M49.
    many.push_back(board(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()));
  }
  (void)round(tracker, many);
  (void)round(tracker, {board("M07", "10.0.0.99")});
  const WallTime later = kT0 + 4s;
  const std::vector<WatchEvent> gone = round(tracker, {}, later);
  QCOMPARE(gone.size(), std::size_t{1});
  QCOMPARE(gone.front().row.record.ipAddress, std::string("10.0.0.99"));
  QVERIFY(gone.front().time == later);

  // The tracker is empty by now, so all 50 come in as new again. Those events are replaced on the
  // next line by the gone events of a silent round, which must follow the order of arrival and not
  // that of some internal container.
  std::vector<WatchEvent> rest = round(tracker, many);
  rest = round(tracker, {});
  QCOMPARE(rest.size(), many.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    QCOMPARE(rest[i].row.record.macAddress, many[i].record.macAddress);
  }
}

void WatchTest::shouldForgetGoneDevicesOverDaysOfChurn() {
  // 1,000 boards; each round ten leave for good and ten new ones come.
  WatchTracker tracker(3);
  std::size_t largest = 0;
  for (int r = 0; r < 100; ++r) {
    std::vector<WatchedRow> answers;
    // Round 0 has B0 to B999, round 1 B10 to B1009, and round 99 ends at B1989. That makes 1,990
    // different boards, and a tracker that kept them all would end at that size.
    for (int i = 10 * r; i < 10 * r + 1000; ++i) {
      // Appended, not "B" + std::to_string(i): GCC 12 warns (-Wrestrict) on that form.
      answers.push_back(board(std::string("B").append(std::to_string(i))));
    }
    (void)round(tracker, answers);
    // Measured after the round has ended, when the devices that just missed their third round are
    // already gone.
    largest = std::max(largest, tracker.size());
  }
  // At each round's end: the present 1,000 and the 20 that missed only one or two rounds.
  QCOMPARE(largest, std::size_t{1020});
}

void WatchTest::shouldTrackNoMoreThanItsLimit() {
  // The second argument is the largest number of devices held at once, here two. AA and BB take
  // both places, and CC gets no event.
  WatchTracker tracker(1, 2);
  QCOMPARE(summary(round(tracker, {board("AA"), board("BB"), board("CC")})),
           QStringLiteral("new:AA new:BB"));
  // Counted, so that the watch can say once that it is full.
  QCOMPARE(tracker.dropped(), std::uint64_t{1});
  // CC answers while AA and BB still hold their places, so it is turned away again. They go only
  // when the round ends, and CC can enter in the round after.
  QCOMPARE(summary(round(tracker, {board("CC")})), QStringLiteral("gone:AA gone:BB"));
  QCOMPARE(summary(round(tracker, {board("CC")})), QStringLiteral("new:CC"));
}

void WatchTest::shouldCompleteOnlyRowsThatMakeEventsAndKeepThemCompleted() {
  WatchTracker tracker(1);
  int completed = 0;
  // Each call writes a new number into the row, so the text of a warning shows which call produced
  // it and the counter shows how many there were.
  const WatchTracker::Completion complete = [&](WatchedRow &row) {
    row.warning = Utf8Text("marked " + std::to_string(++completed));
  };
  // The test calls answered() and roundEnded() itself because the round() helper passes no
  // completion. AA answers before each of these round ends, so the limit of 1 does not remove it
  // yet.
  const std::optional<WatchEvent> added = tracker.answered(board("AA"), kT0, complete);
  QVERIFY(added && added->kind == WatchEventKind::New);
  QCOMPARE(added->row.warning.bytes(), std::string("marked 1"));
  // The same answer again makes no event, so its marks are not worded.
  (void)tracker.roundEnded(kT0);
  QVERIFY(!tracker.answered(board("AA"), kT0, complete));
  // Also shows that the stored "marked 1" is not held against the fresh answer, whose warning is
  // empty; otherwise there would have been a changed event.
  QCOMPARE(completed, 1);
  (void)tracker.roundEnded(kT0);
  const std::optional<WatchEvent> changed =
      tracker.answered(board("AA", "10.0.0.8"), kT0, complete);
  QVERIFY(changed && changed->kind == WatchEventKind::Changed);
  QCOMPARE(changed->row.warning.bytes(), std::string("marked 2"));
  // A gone event repeats the row of the last event, as completed then.
  (void)tracker.roundEnded(kT0);
  // round() passes no completion, so "marked 2" can only come from the row the tracker kept at the
  // changed event.
  const std::vector<WatchEvent> gone = round(tracker, {});
  QCOMPARE(gone.size(), std::size_t{1});
  QCOMPARE(gone.front().row.warning.bytes(), std::string("marked 2"));
}

void WatchTest::shouldWriteJsonLinesWithEventAndUtcTimeFirst() {
  WatchEventWriter writer(OutputFormat::JsonLines);
  // JSON Lines has no header: each line names its own keys.
  QCOMPARE(q(writer.header()), QString());
  WatchedRow marked = board("02:5C:11:20:00:07", "10.99.0.7", "bench \"7\"");
  marked.warning = Utf8Text("10.99.0.7 is outside eth1's network 192.168.1.0/24.");
  QCOMPARE(q(writer.line({WatchEventKind::New, kT0, marked})),
           q("{\"event\":\"new\",\"time\":\"2026-12-15T14:03:22.123Z\",\"ip\":\"10.99.0.7\","
             "\"host\":\"bench \\\"7\\\"\",\"mac\":\"02:5C:11:20:00:07\",\"info\":\"fw 1.0\","
             "\"interface\":\"eth1\",\"from\":\"10.99.0.7\",\"warning\":\"10.99.0.7 is outside "
             "eth1's network 192.168.1.0/24.\"}\n"));
  const WatchedRow unknown{{"10.0.0.2", "h", "AA", "\x1b"}, Utf8Text(), "", Utf8Text()};
  QCOMPARE(q(writer.line({WatchEventKind::Gone, kT0 + 1h, unknown})),
           q("{\"event\":\"gone\",\"time\":\"2026-12-15T15:03:22.123Z\",\"ip\":\"10.0.0.2\","
             "\"host\":\"h\",\"mac\":\"AA\",\"info\":\"\\u001b\",\"reason\":\"no answer\"}\n"));
}

// An interface named outside Latin-1, and a warning that quotes device text with the window's
// marks for a cut and for a character it will not draw.
const QString kCyrillicName =
    QStringLiteral("\u041f\u043e\u0434\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435 2");
const QString kQuotingWarning = QStringLiteral("Named \u201cbench\u2026\u201d and \uFFFD.");

void WatchTest::shouldQuoteCutAndUndrawableTextAsTheScanDoes_data() {
  QTest::addColumn<OutputFormat>("format");
  QTest::addColumn<QString>("line");
  // Every format carries both as they are, as a scan's rows do.
  QTest::newRow("table") << OutputFormat::Table
                         << QStringLiteral("14:03:22  new      10.0.0.7         bench-7           "
                                           "    AA                 fw 1.0                ") +
                                kCyrillicName + QStringLiteral("  ! ") + kQuotingWarning +
                                QStringLiteral("\n");
  QTest::newRow("json lines")
      << OutputFormat::JsonLines
      << QStringLiteral("{\"event\":\"new\",\"time\":\"2026-12-15T14:03:22.123Z\",\"ip\":"
                        "\"10.0.0.7\",\"host\":\"bench-7\",\"mac\":\"AA\",\"info\":\"fw 1.0\","
                        "\"interface\":\"") +
             kCyrillicName + QStringLiteral("\",\"from\":\"10.0.0.7\",\"warning\":\"") +
             kQuotingWarning + QStringLiteral("\"}\n");
  QTest::newRow("csv") << OutputFormat::Csv
                       << QStringLiteral("\"new\",\"2026-12-15T14:03:22.123Z\",\"10.0.0.7\","
                                         "\"bench-7\",\"AA\",\"fw 1.0\",\"") +
                              kCyrillicName + QStringLiteral("\",\"10.0.0.7\",\"") +
                              kQuotingWarning + QStringLiteral("\",\"\"\r\n");
}

void WatchTest::shouldQuoteCutAndUndrawableTextAsTheScanDoes() {
  QFETCH(OutputFormat, format);
  QFETCH(QString, line);
  // The clock function matters to the table alone. The CSV and JSON lines expect the full UTC date
  // and time with milliseconds, whatever clock is passed.
  WatchEventWriter writer(format, utcClock);
  WatchedRow marked = board("AA");
  marked.interfaceName = Utf8Text(kCyrillicName.toStdString());
  marked.warning = Utf8Text(kQuotingWarning.toStdString());
  QCOMPARE(QString::fromStdString(writer.line({WatchEventKind::New, kT0, marked})), line);
}

void WatchTest::shouldWriteCsvWithEventAndTimeColumnsAndTheHeaderOnce() {
  WatchEventWriter writer(OutputFormat::Csv);
  QCOMPARE(q(writer.header()),
           q("\"Event\",\"Time\",\"IP Address\",\"Host Name\",\"MAC "
             "Address\",\"Other Info\",\"Interface\",\"From\",\"Warning\",\"Reason\"\r\n"));
  // Spreadsheets read a cell that begins with "=" as a formula, so it gets an apostrophe in front:
  // =1+1 becomes '=1+1. Quotes inside a cell are doubled. Warning and Reason stay as empty cells,
  // so each line has the header's ten columns.
  const WatchedRow formula{
      {"10.0.0.2", "=1+1", "AA", "a \"b\""}, Utf8Text("eth0"), "10.0.0.2", Utf8Text()};
  QCOMPARE(q(writer.line({WatchEventKind::Changed, kT0, formula})),
           q("\"changed\",\"2026-12-15T14:03:22.123Z\",\"10.0.0.2\",\"'=1+1\",\"AA\",\"a "
             "\"\"b\"\"\",\"eth0\",\"10.0.0.2\",\"\",\"\"\r\n"));
}

void WatchTest::shouldWriteTableLinesPaddedAsTheTableAndMarked() {
  WatchEventWriter writer(OutputFormat::Table, utcClock);
  // The warning holds an escape sequence that would clear a terminal. It has to come out as the
  // visible text \x1b[2J.
  WatchedRow marked = board("02:5C:11:20:00:07", "10.99.0.7", "bench-7");
  marked.warning = Utf8Text("outside eth1's network\x1b[2J");
  // A cell wider than its column pushes the rest of its own line, never the lines after it.
  const WatchedRow wide{
      {"192.168.100.200", "a-host-name-of-25-letters", "02:5C:11:20:00:08", "fw 1.0"},
      Utf8Text("eth1"),
      "192.168.100.200",
      Utf8Text()};
  std::string lines = writer.header();
  lines += writer.line({WatchEventKind::New, kT0, marked});
  lines += writer.line({WatchEventKind::Changed, kT0 + 1s, wide});
  lines += writer.line({WatchEventKind::Gone, kT0 + 2s, marked});
  // The widths are fixed, as lines are written before later ones are known: 8, 7, 15, 20, 17 and
  // 20 characters, each followed by two spaces. The 25-letter host name pushes its MAC address
  // five places to the right, and the next line is aligned again. A reason follows the warning, in
  // parentheses.
  const std::string expected =
      "Time      Event    IP Address       Host Name             MAC Address        Other Info    "
      "        Interface\n"
      "14:03:22  new      10.99.0.7        bench-7               02:5C:11:20:00:07  fw 1.0        "
      "        eth1  ! outside eth1's network\\x1b[2J\n"
      "14:03:23  changed  192.168.100.200  a-host-name-of-25-letters  02:5C:11:20:00:08  fw 1.0   "
      "             eth1\n"
      "14:03:24  gone     10.99.0.7        bench-7               02:5C:11:20:00:07  fw 1.0        "
      "        eth1  ! outside eth1's network\\x1b[2J  (no answer)\n";
  QCOMPARE(q(lines), q(expected));
}

// A count of 0 targets leaves them out of the line, and 1 takes the singular. The interval is
// given in milliseconds below one second and in seconds otherwise: 300 gives "300 ms", 2000 gives
// "2 s" and 2500 gives "2.5 s".
void WatchTest::shouldSayWhatTheWatchAsksAndHowOften_data() {
  QTest::addColumn<QStringList>("interfaces");
  QTest::addColumn<int>("targets");
  QTest::addColumn<int>("intervalMs");
  QTest::addColumn<QString>("line");

  QTest::newRow("two interfaces, the default round")
      << QStringList{QStringLiteral("eth0"), QStringLiteral("eth1")} << 0 << 2000
      << QStringLiteral("Watching eth0, eth1: a round every 2 s. Ctrl+C to stop.");
  QTest::newRow("an interface and a network of targets, a part of a second")
      << QStringList{QStringLiteral("eth0")} << 254 << 300
      << QStringLiteral("Watching eth0, 254 target addresses: a round every 300 ms. Ctrl+C to "
                        "stop.");
  QTest::newRow("one target and no broadcast, seconds and a part")
      << QStringList{} << 1 << 2500
      << QStringLiteral("Watching 1 target address: a round every 2.5 s. Ctrl+C to stop.");
}

void WatchTest::shouldSayWhatTheWatchAsksAndHowOften() {
  QFETCH(QStringList, interfaces);
  QFETCH(int, targets);
  QFETCH(int, intervalMs);
  QFETCH(QString, line);
  QCOMPARE(watchStartLine(interfaces, static_cast<std::size_t>(targets), intervalMs), line);
}

// The tests hand the tracker and the writer their times as arguments, so days of watching take no
// real time and no event loop has to run.
QTEST_GUILESS_MAIN(WatchTest)
#include "tst_watch.moc"
