// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "fake_socket_layer.hpp"
#include "scan_program.hpp"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>

using vostrel::scan::CommandStreams;
using vostrel::scan::ExitStatus;
using vostrel::scan::ScanProgram;
using vostrel::test::FakeSocketLayer;

// The table of printsExactlyWhatTheScanFound has a column of this type, and QTest stores column
// values as QVariant, so Qt's meta-type system has to know ExitStatus.
Q_DECLARE_METATYPE(ExitStatus)

namespace {

// What one run wrote, as bytes.
struct Run {
  std::string out;
  std::string err;
  // The default is a placeholder: runScan overwrites it with what ScanProgram::run returns before
  // any test reads it.
  ExitStatus status = ExitStatus::Success;
};

// Runs vostrel-scan in-process. `during` runs on the loop once the socket is bound and the first
// round is out, to answer or to fail as the network would.
Run runScan(FakeSocketLayer &layer, const QStringList &arguments,
            const std::function<void(FakeSocketLayer &)> &during = {},
            const std::function<bool(std::string_view)> &out = {}) {
  Run run;
  CommandStreams streams;
  // Without a sink from the test, output collects in run.out. A test that passes its own `out`
  // sees the writes there instead, and run.out stays empty.
  streams.out = out ? out : std::function<bool(std::string_view)>([&run](std::string_view bytes) {
    run.out += bytes;
    return true;
  });
  streams.err = [&run](std::string_view bytes) { run.err += bytes; };
  // The timer is set before run() is called because run() does not come back until the program
  // ends. It can fire only once an event loop turns on this thread, so `during` runs from inside
  // run(), 20 ms or more after this line.
  if (during) {
    QTimer::singleShot(20, [&layer, during] { during(layer); });
  }
  ScanProgram program(layer, streams);
  // Element 0 is the program's name, as in a process's argument list, so a test lists only the
  // options that follow it.
  run.status = program.run(QStringList{QStringLiteral("vostrel-scan")} + arguments);
  return run;
}

// This host's address on 10.0.0.0/24.
QNetworkAddressEntry hostOnTenNet() {
  QNetworkAddressEntry entry;
  entry.setIp(QHostAddress(QStringLiteral("10.0.0.1")));
  entry.setPrefixLength(24);
  entry.setBroadcast(QHostAddress(QStringLiteral("10.0.0.255")));
  return entry;
}

// One link, eth0 (index 2), on 10.0.0.0/24.
void oneLink(FakeSocketLayer &layer) {
  // The link and its description share index 2. A test that wants an answer to count as heard on
  // eth0 has to deliver it with that same index.
  layer.links = {vostrel::BroadcastLink{2, QStringLiteral("eth0"), {hostOnTenNet()}}};
  layer.interfaces[2] = vostrel::InterfaceDescription{QStringLiteral("eth0"), {}};
}

// The tests that use this compare the error stream, the binds and the rounds sent, not the rows. A
// 100 ms round lets several rounds fit into a test of half a second to a second and a half.
const QStringList kQuickWatch{QStringLiteral("--watch"), QStringLiteral("--interval"),
                              QStringLiteral("100"), QStringLiteral("--format"),
                              QStringLiteral("csv")};

// A watch's lines with their times made one, so that they compare exactly.
std::string withoutTimes(const std::string &text) {
  // For example, "2026-12-15T14:03:22.123Z" becomes "T". The fraction may be absent, but the
  // closing Z is required: a time written in another shape is left as it is and fails the exact
  // comparison, so the form of the time is still checked.
  static const QRegularExpression time(
      QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?Z"));
  return QString::fromStdString(text).replace(time, QStringLiteral("T")).toStdString();
}

// The payload is host name, MAC address and other information, separated by spaces. No interface
// index is passed, so the rows expected from these answers have an empty Interface. With no open
// socket nothing is delivered, and the test then fails on the missing output.
void answer(FakeSocketLayer &layer, const QByteArray &payload, const char *sender) {
  if (vostrel::test::FakeSocket *socket = layer.openSocket()) {
    socket->deliver(payload, QString::fromLatin1(sender));
  }
}

} // namespace

// Each test drives the whole program through runScan with a FakeSocketLayer of its own, so nothing
// carries over from one test or data row to the next. What differs between tests is the links set
// up beforehand and what the `during` callback does to the open socket.
class ScanProgramTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void printsExactlyWhatTheScanFound_data();
  void printsExactlyWhatTheScanFound();
  void watchWritesEachEventAsItHappens();
  void goneSaysWhetherTheLinkIsStillThere_data();
  void goneSaysWhetherTheLinkIsStillThere();
  void watchSaysARefusingLinkOnceAndKeepsItsSocket();
  void watchBindsAgainWhenAnErrorClosesItsSocket();
  void unexpectedErrorIsSaidAndEndsWithTwo();
  void namesAnInterfaceOutsideLatin1InEveryFormat_data();
  void namesAnInterfaceOutsideLatin1InEveryFormat();
};

// `answers` and `sendFails` choose how the fake network behaves; the last three columns are what
// the run must produce. An empty `err` together with status Failure has a special meaning,
// explained where the test compares it.
void ScanProgramTest::printsExactlyWhatTheScanFound_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("answers");
  QTest::addColumn<bool>("sendFails");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");
  QTest::addColumn<ExitStatus>("status");
  // One request and short waits. Four of the five rows build on this; the usage-error row leaves
  // it out, because its own --repeat 0 must be what stops the run.
  const QStringList quick{QStringLiteral("--repeat"), QStringLiteral("1"),
                          QStringLiteral("--wait"),   QStringLiteral("300"),
                          QStringLiteral("--quiet"),  QStringLiteral("100")};
  // A column is as wide as its widest cell, followed by two spaces: "Host Name" has 9 characters,
  // so the 7 of "board-a" are followed by 4 spaces. These answers carry no interface, and the rows
  // end right after the last filled cell, without trailing padding.
  const QString table =
      QStringLiteral("IP Address  Host Name  MAC Address        Other Info  Interface\n"
                     "10.0.0.7    board-a    02:00:00:00:00:01  a\n"
                     "10.0.0.8    board-b    02:00:00:00:00:02  b\n");
  QTest::newRow("answers: the table, status 0")
      << quick << true << false << table << QString() << ExitStatus::Success;
  // Three devices are asked for and two answer. The rows still go to standard output in full; the
  // shortfall shows in the error text and the status alone.
  QTest::newRow("--count not reached: the rows and what is missing, status 1")
      << quick + QStringList{QStringLiteral("--count"), QStringLiteral("3")} << true << false
      << table << QStringLiteral("vostrel-scan: Only 2 of 3 devices answered.\n")
      << ExitStatus::NotFound;
  // With nothing found, standard output stays empty, so not even the table's header may be
  // written.
  QTest::newRow("no answer: the advice, status 1")
      << quick << false << false << QString()
      << QStringLiteral("vostrel-scan: No device answered.\n"
                        "vostrel-scan: Check that the devices listen on port 30303, that their "
                        "link lights are on, and that the firewall lets UDP answers in (see NO "
                        "ANSWER in man vostrel-scan).\n")
      << ExitStatus::NotFound;
  QTest::newRow("the first request not sent on the only link: the reason, status 2")
      << quick << false << true << QString()
      << QStringLiteral("vostrel-scan: The request could not be sent: Network is unreachable.\n")
      << ExitStatus::Failure;
  QTest::newRow("usage error: status 2, nothing scanned")
      << QStringList{QStringLiteral("--repeat"), QStringLiteral("0")} << false << false << QString()
      << QString() << ExitStatus::Failure;
}

void ScanProgramTest::printsExactlyWhatTheScanFound() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, answers);
  QFETCH(bool, sendFails);
  QFETCH(QString, out);
  QFETCH(QString, err);
  QFETCH(ExitStatus, status);
  FakeSocketLayer layer;
  // `during` would be too late to make the first request fail, since it runs after that round is
  // out. The refusal is therefore placed in onNewSocket, which gets the socket before anything is
  // sent on it. The index 2 must match the link's, or the request would not be refused.
  if (sendFails) {
    layer.links = {vostrel::BroadcastLink{2, QStringLiteral("eth0"), {hostOnTenNet()}}};
    layer.onNewSocket = [](vostrel::test::FakeSocket &socket) {
      socket.refuseSendsVia(2, QStringLiteral("Network is unreachable"));
    };
  }
  // The callback is installed for each row, also where no board answers; it then does nothing and
  // the scan runs out its waits.
  const Run run = runScan(layer, arguments, [answers](FakeSocketLayer &l) {
    if (answers) {
      answer(l, "board-a 02:00:00:00:00:01 a", "10.0.0.7");
      answer(l, "board-b 02:00:00:00:00:02 b", "10.0.0.8");
    }
  });
  // QCOMPARE leaves the test at the first mismatch. Comparing the texts before the status makes a
  // failure show what was printed, which says more than a differing status.
  QCOMPARE(QString::fromStdString(run.out), out);
  // Failure with an empty expected text marks the usage-error row. Only the ending that points to
  // --help is checked there, so the wording before it can change without touching this test. The
  // send failure also expects Failure, but has a text and is compared exactly.
  if (status == ExitStatus::Failure && err.isEmpty()) {
    QVERIFY(
        QString::fromStdString(run.err).endsWith(QStringLiteral(" See vostrel-scan --help.\n")));
  } else {
    QCOMPARE(QString::fromStdString(run.err), err);
  }
  QCOMPARE(run.status, status);
}

void ScanProgramTest::watchWritesEachEventAsItHappens() {
  FakeSocketLayer layer;
  // The board answers the first two rounds only: new, changed, then gone a round later.
  const Run run = runScan(
      layer,
      {QStringLiteral("--watch"), QStringLiteral("--interval"), QStringLiteral("100"),
       QStringLiteral("--gone-after"), QStringLiteral("1"), QStringLiteral("--format"),
       QStringLiteral("csv")},
      [&](FakeSocketLayer &l) {
        answer(l, "board-a 02:00:00:00:00:01 a", "10.0.0.7");
        // Timed from the first answer, about 20 ms into the run, so this one arrives near 120 ms,
        // in the second 100 ms round. The third round, from about 200 to 300 ms, gets no answer,
        // and --gone-after 1 makes that single miss enough for the gone event.
        QTimer::singleShot(100, [&l] { answer(l, "board-a 02:00:00:00:00:01 b", "10.0.0.7"); });
        // The watch has no end of its own in this test, so quitting the application ends it. At
        // about 470 ms it leaves some 170 ms for the gone event to be written. Moving it before
        // 300 ms would lose the last expected line.
        QTimer::singleShot(450, [] { QCoreApplication::quit(); });
      });
  // The gone line carries "b", the information from the latest answer, not the "a" the board was
  // first listed with. Reason is filled for gone alone. Lines end in CR LF, the last one included.
  QCOMPARE(
      QString::fromStdString(withoutTimes(run.out)),
      QStringLiteral(
          R"("Event","Time","IP Address","Host Name","MAC Address","Other Info",)"
          R"("Interface","From","Warning","Reason")"
          "\r\n"
          R"("new","T","10.0.0.7","board-a","02:00:00:00:00:01","a","","10.0.0.7","","")"
          "\r\n"
          R"("changed","T","10.0.0.7","board-a","02:00:00:00:00:01","b","","10.0.0.7","","")"
          "\r\n"
          R"("gone","T","10.0.0.7","board-a","02:00:00:00:00:01","b","","10.0.0.7","","no answer")"
          "\r\n"));
  QCOMPARE(QString::fromStdString(run.err), QString());
  QCOMPARE(run.status, ExitStatus::Success);
}

// The board falls silent in both rows. They differ in whether its link is still listed when the
// round ends, and that alone decides the reason given.
void ScanProgramTest::goneSaysWhetherTheLinkIsStillThere_data() {
  QTest::addColumn<bool>("linkStays");
  QTest::addColumn<QString>("gone");
  QTest::newRow("board silent, link there") << true << QStringLiteral("no answer");
  QTest::newRow("link away") << false << QStringLiteral("link down");
}

void ScanProgramTest::goneSaysWhetherTheLinkIsStillThere() {
  QFETCH(bool, linkStays);
  QFETCH(QString, gone);
  FakeSocketLayer layer;
  oneLink(layer);
  const Run run = runScan(layer,
                          {QStringLiteral("--watch"), QStringLiteral("--interval"),
                           QStringLiteral("100"), QStringLiteral("--gone-after"),
                           QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("csv")},
                          [linkStays](FakeSocketLayer &l) {
                            // The index 2 ties the board to eth0. The answer() helper passes no
                            // index, and without an interface there would be no link to look for
                            // when the board goes silent.
                            l.openSocket()->deliver("board-a 02:00:00:00:00:01 a",
                                                    QStringLiteral("10.0.0.7"), 2);
                            // The list of links is emptied while the socket stays open. The
                            // board's silence is then explained by the missing eth0.
                            if (!linkStays) {
                              l.links.clear();
                            }
                            // The first round is answered and the second, ending near 200 ms, is
                            // not. Quitting at about 320 ms leaves time for the gone event.
                            QTimer::singleShot(300, [] { QCoreApplication::quit(); });
                          });
  const QStringList lines =
      QString::fromStdString(withoutTimes(run.out)).split(QStringLiteral("\r\n"));
  const QString expected =
      QStringLiteral("\"gone\",\"T\",\"10.0.0.7\",\"board-a\","
                     "\"02:00:00:00:00:01\",\"a\",\"eth0\",\"10.0.0.7\",\"\",\"") +
      gone + QLatin1Char('"');
  QCOMPARE(lines.value(2), expected);
}

// A refused send is an error of one link, not of the socket. The watch has to keep its socket,
// report the change of state once each way, and carry on with its rounds.
void ScanProgramTest::watchSaysARefusingLinkOnceAndKeepsItsSocket() {
  FakeSocketLayer layer;
  oneLink(layer);
  vostrel::test::FakeSocket *socket = nullptr;
  std::size_t sentWhileRefused = 0;
  std::size_t sentAtTheEnd = 0;
  // Refused for some ten rounds, then taken again; the watch goes on throughout.
  const Run run = runScan(layer, kQuickWatch, [&](FakeSocketLayer &l) {
    // These locals belong to the test function and are captured by reference, because the timers
    // set below still use them after this callback has returned.
    socket = l.openSocket();
    socket->refuseSendsVia(2, QStringLiteral("Network is unreachable"));
    QTimer::singleShot(1000, [&] {
      // Taken just before sends are allowed again. The count at 1500 ms can be larger only through
      // what was sent in the half second between, about five rounds.
      sentWhileRefused = socket->sent.size();
      socket->allowSendsVia(2);
    });
    QTimer::singleShot(1500, [&] {
      // The same socket, open all along.
      QVERIFY(l.openSocket() == socket);
      sentAtTheEnd = socket->sent.size();
      QCoreApplication::quit();
    });
  });
  // Around ten refusals in a row give one line, and the first request that goes out again gives
  // the other. A message for each round would fail this comparison.
  QCOMPARE(QString::fromStdString(run.err),
           QStringLiteral("vostrel-scan: The request could not be sent via eth0: Network is "
                          "unreachable. Said again when it goes out there.\n"
                          "vostrel-scan: The request goes out via eth0 again.\n"));
  // One bind for the whole run shows that the refusals never led to closing and reopening the
  // port.
  QCOMPARE(layer.bindRequests.size(), std::size_t{1});
  QVERIFY2(sentAtTheEnd > sentWhileRefused, "rounds went on after the link refused");
  QCOMPARE(run.status, ExitStatus::Success);
}

// Unlike a refused send, an error of the socket itself closes it, so the watch must bind a second
// time to go on. The user is told of both the error and the new bind, in that order.
void ScanProgramTest::watchBindsAgainWhenAnErrorClosesItsSocket() {
  FakeSocketLayer layer;
  oneLink(layer);
  const Run run = runScan(layer, kQuickWatch, [](FakeSocketLayer &l) {
    // As the system reports an error of the socket itself, which closes it.
    l.openSocket()->failLater(QStringLiteral("Network is down"));
    // Half a second covers about five rounds, enough for the error to be handled, the port to be
    // bound again and at least one request to go out.
    QTimer::singleShot(500, [&l] {
      // Rounds go out on the new socket.
      QVERIFY(l.openSocket() != nullptr);
      QVERIFY(!l.openSocket()->sent.empty());
      QCoreApplication::quit();
    });
  });
  QCOMPARE(QString::fromStdString(run.err),
           QStringLiteral("vostrel-scan: The socket failed: Network is down.\n"
                          "vostrel-scan: The socket was closed after that error: binding port "
                          "30303 again.\n"));
  // The first bind is the one at the start, the second the one after the error. A third would mean
  // that the replacement was given up too.
  QCOMPARE(layer.bindRequests.size(), std::size_t{2});
  QCOMPARE(run.status, ExitStatus::Success);
}

// The exception starts in the output sink and passes through the code that handles an answer,
// inside the event loop. The program has to turn it into a message and a status. Nothing here
// calls quit(), so the error is also what ends the watch.
void ScanProgramTest::unexpectedErrorIsSaidAndEndsWithTwo() {
  FakeSocketLayer layer;
  int writes = 0;
  // The header goes out; the first event's write throws inside the answer's handling.
  const Run run = runScan(
      layer, {QStringLiteral("--watch"), QStringLiteral("--interval"), QStringLiteral("100")},
      [](FakeSocketLayer &l) { answer(l, "board-a 02:00:00:00:00:01 a", "10.0.0.7"); },
      [&writes](std::string_view) {
        // Write 1 is the header and is accepted; write 2 is the new event and throws. The sink
        // stores nothing, so run.out is empty and is not compared.
        if (++writes > 1) {
          throw std::runtime_error("no room left");
        }
        return true;
      });
  QCOMPARE(QString::fromStdString(run.err),
           QStringLiteral("vostrel-scan: Unexpected error: no room left.\n"));
  QCOMPARE(run.status, ExitStatus::Failure);
}

namespace {

// A Windows adapter's name, which is neither ASCII nor Latin-1.
const QString kAdapterName =
    QStringLiteral("\u041f\u043e\u0434\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435 2");
// A host name long enough to be cut where a sentence quotes it, with a character no one can see.
const QByteArray kLongHost = "lab\x01" + QByteArray(62, 'h');

} // namespace

void ScanProgramTest::namesAnInterfaceOutsideLatin1InEveryFormat_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");
  // The adapter is picked by its Cyrillic name, so the name has to survive both as an argument and
  // as a cell of each format.
  const QStringList scan{QStringLiteral("--interface"), kAdapterName,
                         QStringLiteral("--repeat"),    QStringLiteral("1"),
                         QStringLiteral("--wait"),      QStringLiteral("300"),
                         QStringLiteral("--quiet"),     QStringLiteral("100")};
  // The console's escapes in the table and CSV, JSON's own in JSON Lines; a sentence quotes the
  // host cut, with U+FFFD for the control character.
  const QString hs(62, QLatin1Char('h'));
  // The raw name has 66 characters: "lab", the control character and 62 h. Written as \x01 the
  // control character takes four places, which makes 69.
  const QString labEscaped = QStringLiteral("lab\\x01") + hs;
  const QString labInJson = QStringLiteral("lab\\u0001") + hs;
  const QString alsoB = QStringLiteral("Also answered by 02:00:00:00:00:02 (board-b)");
  // A quoted name is cut at 64 characters: "lab", U+FFFD and 60 of the 62 h, followed by an
  // ellipsis. The cells of the rows carry the name whole.
  const QString alsoLab = QStringLiteral("Also answered by 02:00:00:00:00:01 (lab\uFFFD") +
                          QString(60, QLatin1Char('h')) + QStringLiteral("\u2026)");
  QTest::newRow("table")
      << scan
      << QStringLiteral("IP Address  ") + QStringLiteral("Host Name").leftJustified(50) +
             QStringLiteral("MAC Address        Other Info  Interface\n! 10.0.0.7  ") + labEscaped +
             QStringLiteral("  02:00:00:00:00:01  a           ") + kAdapterName +
             QStringLiteral("\n! 10.0.0.7  ") + QStringLiteral("board-b").leftJustified(50) +
             QStringLiteral("02:00:00:00:00:02  b           ") + kAdapterName + QStringLiteral("\n")
      << QStringLiteral("! 10.0.0.7 (02:00:00:00:00:01): ") + alsoB +
             QStringLiteral("\n! 10.0.0.7 (02:00:00:00:00:02): ") + alsoLab + QStringLiteral("\n");
  // CSV has a Warning column and JSON Lines a "warning" key, so the sentences travel with their
  // rows and the error stream stays empty in both.
  QTest::newRow("csv") << scan + QStringList{QStringLiteral("--format"), QStringLiteral("csv")}
                       << QStringLiteral(
                              R"("IP Address","Host Name","MAC Address","Other Info","Interface",)"
                              R"("From","Last Seen","Warning")"
                              "\r\n\"10.0.0.7\",\"") +
                              labEscaped + QStringLiteral("\",\"02:00:00:00:00:01\",\"a\",\"") +
                              kAdapterName + QStringLiteral("\",\"10.0.0.7\",\"T\",\"") + alsoB +
                              QStringLiteral(
                                  "\"\r\n\"10.0.0.7\",\"board-b\",\"02:00:00:00:00:02\",\"b\",\"") +
                              kAdapterName + QStringLiteral("\",\"10.0.0.7\",\"T\",\"") + alsoLab +
                              QStringLiteral("\"\r\n")
                       << QString();
  QTest::newRow("json lines")
      << scan + QStringList{QStringLiteral("--format"), QStringLiteral("jsonl")}
      << QStringLiteral(R"({"ip":"10.0.0.7","host":")") + labInJson +
             QStringLiteral(R"(","mac":"02:00:00:00:00:01","info":"a","interface":")") +
             kAdapterName + QStringLiteral(R"(","from":"10.0.0.7","seen":"T","warning":")") +
             alsoB +
             QStringLiteral(R"("})"
                            "\n"
                            R"({"ip":"10.0.0.7","host":"board-b","mac":"02:00:00:00:00:02",)"
                            R"("info":"b","interface":")") +
             kAdapterName + QStringLiteral(R"(","from":"10.0.0.7","seen":"T","warning":")") +
             alsoLab + QStringLiteral("\"}\n")
      << QString();
  // Gone while the link stays: the board's interface is matched against the links by name.
  const QString labEvent =
      QStringLiteral(R"(","ip":"10.0.0.7","host":")") + labInJson +
      QStringLiteral(R"(","mac":"02:00:00:00:00:01","info":"a","interface":")") + kAdapterName +
      QStringLiteral(R"(","from":"10.0.0.7")");
  const QString bEvent =
      QStringLiteral(R"(","ip":"10.0.0.7","host":"board-b","mac":"02:00:00:00:00:02","info":"b",)"
                     R"("interface":")") +
      kAdapterName + QStringLiteral(R"(","from":"10.0.0.7","warning":")") + alsoLab +
      QStringLiteral("\"");
  // Two new events, then two gone events in the same order. Each gone line repeats its device's
  // earlier row, warning included or absent, and adds the reason.
  QTest::newRow("watch")
      << QStringList{QStringLiteral("--interface"), kAdapterName,
                     QStringLiteral("--watch"),     QStringLiteral("--interval"),
                     QStringLiteral("100"),         QStringLiteral("--gone-after"),
                     QStringLiteral("1"),           QStringLiteral("--format"),
                     QStringLiteral("jsonl")}
      << QStringLiteral(R"({"event":"new","time":"T)") + labEvent + QStringLiteral("}\n") +
             QStringLiteral(R"({"event":"new","time":"T)") + bEvent + QStringLiteral("}\n") +
             QStringLiteral(R"({"event":"gone","time":"T)") + labEvent +
             QStringLiteral(R"(,"reason":"no answer"})"
                            "\n") +
             QStringLiteral(R"({"event":"gone","time":"T)") + bEvent +
             QStringLiteral(R"(,"reason":"no answer"})"
                            "\n")
      << QString();
}

// Both boards answer from one address, so each row's warning quotes the other board, cut and
// with its invisible character drawn as U+FFFD.
void ScanProgramTest::namesAnInterfaceOutsideLatin1InEveryFormat() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, out);
  QFETCH(QString, err);
  FakeSocketLayer layer;
  const QNetworkAddressEntry entry = hostOnTenNet();
  // Both links have the same address entry, so the address cannot tell them apart and the choice
  // has to rest on the name given to --interface.
  layer.links = {vostrel::BroadcastLink{2, QStringLiteral("eth0"), {entry}},
                 vostrel::BroadcastLink{3, kAdapterName, {entry}}};
  layer.interfaces[3] = vostrel::InterfaceDescription{kAdapterName, {}};
  const bool watch = arguments.contains(QStringLiteral("--watch"));
  // Filled about 20 ms into the run, when just the first round is out, so one selected link gives
  // exactly one entry. Had eth0 been asked as well, an index 2 would be in the list.
  std::vector<int> askedOn;
  const Run run = runScan(layer, arguments, [&](FakeSocketLayer &l) {
    for (const vostrel::test::FakeSocket::Sent &sent : l.openSocket()->sent) {
      askedOn.push_back(sent.interfaceIndex);
    }
    l.openSocket()->deliver(kLongHost + " 02:00:00:00:00:01 a", QStringLiteral("10.0.0.7"), 3);
    l.openSocket()->deliver("board-b 02:00:00:00:00:02 b", QStringLiteral("10.0.0.7"), 3);
    // A scan ends by itself once its waits are over; a watch needs to be told to stop. Its gone
    // events are due after the second round, well before 500 ms.
    if (watch) {
      // The boards answer the first round only, then go while their link stays.
      QTimer::singleShot(500, [] { QCoreApplication::quit(); });
    }
  });
  // --interface took the name: only that link was asked.
  QCOMPARE(askedOn, std::vector<int>{3});
  // The times in CSV and JSON Lines become "T" here. The table holds none of that shape and passes
  // through unchanged.
  QCOMPARE(QString::fromStdString(withoutTimes(run.out)), out);
  QCOMPARE(QString::fromStdString(run.err), err);
  QCOMPARE(run.status, ExitStatus::Success);
}

// Makes a QCoreApplication, which gives the timers and quit() an event loop without needing a
// display. The .moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(ScanProgramTest)
#include "tst_scan_program.moc"
