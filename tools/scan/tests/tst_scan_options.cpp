// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scan_options.hpp"

#include <QMap>
#include <QSysInfo>
#include <QTest>

#include <initializer_list>
#include <string_view>

using namespace vostrel::scan;

namespace {

QString targetText(const TargetRange &range) {
  return QString::fromStdString(vostrel::formatIpv4(range.network)) + QLatin1Char('/') +
         QString::number(range.prefix);
}

// Every option as "name=value", so one row can say which of them it expects.
QMap<QString, QString> described(const ScanOptions &o) {
  QStringList targets;
  for (const TargetRange &range : o.targets) {
    targets.append(targetText(range));
  }
  // Both arrays are indexed by the numeric value of the enumerator, so their order must follow the
  // values in OutputFormat and SortOrder. A new enumerator needs its word here too, or the index
  // runs past the end.
  const char *formats[] = {"table", "jsonl", "csv"};
  const char *sorts[] = {"arrival", "ip", "mac", "host"};
  return {
      {QStringLiteral("port"), QString::number(o.port)},
      {QStringLiteral("boundPort"), QString::number(o.boundPort())},
      {QStringLiteral("sourcePort"),
       o.sourcePort ? QString::number(*o.sourcePort) : QStringLiteral("none")},
      {QStringLiteral("interfaces"), o.interfaces.join(QLatin1Char(','))},
      {QStringLiteral("targets"), targets.join(QLatin1Char(','))},
      {QStringLiteral("rate"), QString::number(o.rate)},
      {QStringLiteral("wait"), QString::number(o.waitMs)},
      {QStringLiteral("quiet"), QString::number(o.quietMs)},
      {QStringLiteral("count"), o.count ? QString::number(*o.count) : QStringLiteral("none")},
      {QStringLiteral("format"), QLatin1String(formats[static_cast<int>(o.format)])},
      {QStringLiteral("sort"), QLatin1String(sorts[static_cast<int>(o.sort)])},
      {QStringLiteral("verbose"), o.verbose ? QStringLiteral("yes") : QStringLiteral("no")},
      {QStringLiteral("repeat"), QString::number(o.repeat)},
      {QStringLiteral("interval"), QString::number(o.intervalMs)},
      {QStringLiteral("watch"), o.watch ? QStringLiteral("yes") : QStringLiteral("no")},
      {QStringLiteral("goneAfter"), QString::number(o.goneAfter)},
      {QStringLiteral("expect"),
       o.expect ? QString::number(o.expect->boards().size()) : QStringLiteral("none")},
      {QStringLiteral("listen"),
       !o.listen
           ? QStringLiteral("none")
           : (o.listen->address ? QString::fromStdString(vostrel::formatIpv4(*o.listen->address))
                                : QStringLiteral("any")) +
                 QLatin1Char(':') + QString::number(o.listen->port)},
      {QStringLiteral("name"), o.name},
  };
}

// Handed to the parser in place of the machine's own interfaces, so the results do not depend on
// where the test runs. The order matters: one refusal row expects "eligible: eth0, wlan0".
const QStringList kEligible{QStringLiteral("eth0"), QStringLiteral("wlan0")};

using Arguments = std::initializer_list<const char *>;

// An initializer_list does not own its elements beyond the call, so the arguments are copied into
// a list that the test table can keep.
QStringList toList(Arguments arguments) {
  QStringList list;
  for (const char *argument : arguments) {
    list.append(QString::fromUtf8(argument));
  }
  return list;
}

} // namespace

// Calls parseScanCommandLine() directly and looks at the command, options and text it returns,
// without starting a process. Accepted and refused command lines have a table each; the last test
// watches when the parser asks for the interface list.
class ScanOptionsTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Qt Test finds a table by name: the slot with the suffix _data runs first, then the slot
  // without it runs once per row. Renaming one of a pair means renaming the other.
  void shouldReadOptions_data();
  void shouldReadOptions();
  void shouldRefuseWithOneSentence_data();
  void shouldRefuseWithOneSentence();
  void shouldAskForInterfacesOnlyWhenNamed();
};

// A row checks just the names it lists, so an option missing from its text may have any value.
// With an empty text, the row checks the command and, for help, the text as well.
void ScanOptionsTest::shouldReadOptions_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("command");
  // "name=value" pairs separated by ';' that the parsed options must show.
  QTest::addColumn<QString>("expected");

  const auto row = [](const char *name, Arguments args, ScanCommand command, const char *want) {
    QTest::newRow(name) << toList(args) << static_cast<int>(command) << QString::fromLatin1(want);
  };
  // With no source port given, boundPort follows port, hence 30303 in both places.
  row("no options give the defaults", {}, ScanCommand::Scan,
      "port=30303;boundPort=30303;sourcePort=none;interfaces=;targets=;rate=2000;wait=3000;"
      "quiet=800;count=none;format=table;sort=arrival;verbose=no;repeat=3;interval=250;watch=no;"
      "goneAfter=3;expect=none");
  // An interval of 0 is accepted here because there is no --watch; with it, anything under 100 is
  // refused in the other table.
  row("rounds range ends", {"--repeat", "100", "--interval", "0"}, ScanCommand::Scan,
      "repeat=100;interval=0");
  row("one round", {"--repeat", "1"}, ScanCommand::Scan, "repeat=1;interval=250");
  // The default interval depends on the mode: 2000 ms when watching, 250 ms otherwise, as the row
  // above shows.
  row("a watch asks every two seconds by default", {"--watch"}, ScanCommand::Scan,
      "watch=yes;interval=2000;goneAfter=3");
  row("the shortest watch interval", {"--watch", "--interval", "100"}, ScanCommand::Scan,
      "watch=yes;interval=100");
  // --interval stands before --watch here, so this also checks that a later --watch does not
  // replace a given interval with its own default.
  row("a watch with its own interval and gone-after",
      {"--interval", "500", "--watch", "--gone-after", "1"}, ScanCommand::Scan,
      "watch=yes;interval=500;goneAfter=1");
  row("a watch listens on every address", {"--watch", "--listen", "9477", "--name", "bench-3"},
      ScanCommand::Scan, "listen=any:9477;name=bench-3");
  row("a watch listens on one address", {"--watch", "--listen", "127.0.0.1:65535"},
      ScanCommand::Scan, "listen=127.0.0.1:65535");
  // The default name differs from machine to machine, so it cannot stand in this table;
  // shouldReadOptions() compares it with the host name instead.
  row("a watch is named after the host by default", {"--watch"}, ScanCommand::Scan, "listen=none");
  row("decimal port", {"--port", "40000"}, ScanCommand::Scan, "port=40000;boundPort=40000");
  // 0x765f is 7*4096 + 6*256 + 5*16 + 15 = 30303. The row also covers the "--port=value" form.
  row("hex port with either prefix case", {"--port=0X765f"}, ScanCommand::Scan, "port=30303");
  // Once a source port is set, boundPort takes it and no longer follows port: 65535 here, although
  // port is 1.
  row("lowest and highest ports", {"--port", "1", "--source-port", "65535"}, ScanCommand::Scan,
      "port=1;sourcePort=65535;boundPort=65535");
  // Zero is a valid source port but not a valid port. boundPort=0 shows that a source port set to
  // 0 is not mistaken for an unset one, which would give 30303.
  row("source port 0 lets the system pick", {"--source-port", "0"}, ScanCommand::Scan,
      "port=30303;sourcePort=0;boundPort=0");
  // The first mention decides the place, so wlan0 stays ahead of eth0 even though the eligible
  // list has them the other way round.
  row("repeated interfaces kept once each in order",
      {"--interface", "wlan0", "--interface", "eth0", "--interface", "wlan0"}, ScanCommand::Scan,
      "interfaces=wlan0,eth0");
  // Together these cover 1 + 256 + 32768 = 33025 addresses, which stays under the limit of 65536
  // for all targets.
  row("single address and prefixes; host bits of a prefix cleared",
      {"--target", "10.1.2.3", "--target", "192.168.7.9/24", "--target", "172.16.0.0/17"},
      ScanCommand::Scan, "targets=10.1.2.3/32,192.168.7.0/24,172.16.0.0/17");
  row("timers and count", {"--wait", "0", "--quiet", "2500", "--count", "3"}, ScanCommand::Scan,
      "wait=0;quiet=2500;count=3");
  row("rate range ends", {"--rate", "1000000"}, ScanCommand::Scan, "rate=1000000");
  row("formats and sort keys", {"--format", "jsonl", "--sort", "mac"}, ScanCommand::Scan,
      "format=jsonl;sort=mac");
  row("csv sorted by host", {"--format=csv", "--sort=host"}, ScanCommand::Scan,
      "format=csv;sort=host");
  row("verbose", {"--verbose"}, ScanCommand::Scan, "verbose=yes");
  row("list interfaces is its own command", {"--list-interfaces"}, ScanCommand::ListInterfaces, "");
  row("help wins over other options", {"--port", "5", "--help"}, ScanCommand::Help, "");
  row("short help", {"-h"}, ScanCommand::Help, "");
  row("version", {"--version"}, ScanCommand::Version, "");
}

void ScanOptionsTest::shouldReadOptions() {
  QFETCH(QStringList, arguments);
  QFETCH(int, command);
  QFETCH(QString, expected);
  // The parser expects the program name first, as in argv; without it the first real argument
  // would be taken for the name.
  arguments.prepend(QStringLiteral("vostrel-scan"));
  const ParsedScanCommandLine parsed = parseScanCommandLine(arguments, [] { return kEligible; });
  QCOMPARE(static_cast<int>(parsed.command), command);
  const QMap<QString, QString> options = described(parsed.options);
  // Skipping empty parts lets an empty expectation give no pairs at all, instead of one pair with
  // an empty name that would fail the check below.
  for (const QString &pair : expected.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = pair.section(QLatin1Char('='), 0, 0);
    // value() returns an empty string for a missing key, so without this check a misspelt name
    // with an empty value, such as "targts=", would pass.
    QVERIFY2(options.contains(name), qPrintable(name));
    // Comparing whole pairs puts the option's name into the failure message beside both values.
    QCOMPARE(name + QLatin1Char('=') + options.value(name), pair);
  }
  if (parsed.command == ScanCommand::Help) {
    QVERIFY(parsed.text.contains(QLatin1String("--source-port")));
    // The exit statuses and the examples come after the options, and every example is a
    // command line this parser takes.
    const qsizetype lastOption = parsed.text.indexOf(QLatin1String("--list-interfaces"));
    // indexOf() gives -1 for a missing heading, which fails the chain of comparisons below just as
    // a wrong order does.
    const qsizetype statuses = parsed.text.indexOf(QLatin1String("\nExit status:\n"));
    const qsizetype examples = parsed.text.indexOf(QLatin1String("\nExamples:\n"));
    QVERIFY2(lastOption > 0 && statuses > lastOption && examples > statuses,
             qPrintable(parsed.text));
    QVERIFY(parsed.text.endsWith(QLatin1String("\nMore in man vostrel-scan.\n")));
    int commands = 0;
    // Starting at the heading keeps any earlier line that begins with the program name, such as a
    // usage line, out of the count.
    for (const QString &line : parsed.text.mid(examples).split(QLatin1Char('\n'))) {
      if (!line.startsWith(QLatin1String("  vostrel-scan"))) {
        continue;
      }
      ++commands;
      // The leading two spaces make part 0 empty, so part 1 is the command and any explanation
      // after a further double space is dropped. An example must therefore keep single spaces
      // between its words. It already starts with the program name, so nothing is prepended.
      const QStringList words = line.section(QStringLiteral("  "), 1, 1).split(QLatin1Char(' '));
      const ParsedScanCommandLine example = parseScanCommandLine(words, [] { return kEligible; });
      // An example that names an interface has to use one from kEligible, or it is refused here.
      QVERIFY2(example.command == ScanCommand::Scan,
               qPrintable(line + QStringLiteral(": ") + example.text));
    }
    // Without a fixed count the loop would also pass if no line matched. Adding or removing an
    // example in the help text means changing this number.
    QCOMPARE(commands, 3);
  }
  // The search is for the separate word "--name"; a row written as "--name=x" would count as
  // having no name and be compared with the host name.
  if (parsed.options.watch && !arguments.contains(QLatin1String("--name"))) {
    QCOMPARE(parsed.options.name, QSysInfo::machineHostName());
  }
}

// The sentence column needs to be only a part of the message, so a row can leave out wording that
// another row already pins down in full.
void ScanOptionsTest::shouldRefuseWithOneSentence_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("sentence");

  const auto row = [](const char *name, Arguments args, const char *sentence) {
    QTest::newRow(name) << toList(args) << QString::fromUtf8(sentence);
  };
  row("port 0", {"--port", "0"}, "--port: '0' is not a port from 1 to 65535");
  row("port past 65535", {"--port", "65536"}, "--port: '65536' is not a port");
  // 0x10000 is 65536, the same first value past the range as in the decimal row above.
  row("hex port past 65535", {"--port", "0x10000"}, "--port: '0x10000' is not a port");
  row("port text is not silently the default", {"--port", "abc"}, "--port: 'abc' is not a port");
  row("port with a sign", {"--port", "+80"}, "--port: '+80' is not a port");
  row("port with spaces", {"--port", " 80"}, "--port: ' 80' is not a port");
  row("hex prefix alone", {"--port", "0x"}, "--port: '0x' is not a port");
  // This is 2^64 + 81, so arithmetic that wraps at 64 bits would quietly turn it into the valid
  // port 81.
  row("huge number does not wrap", {"--port", "18446744073709551697"}, "is not a port");
  row("source port past 65535", {"--source-port", "70000"},
      "--source-port: '70000' is not a port from 0 to 65535");
  row("port without its value", {"--port"}, "Missing value after '--port'");
  row("unknown option", {"--colour"}, "Unknown option 'colour'");
  row("stray argument", {"10.0.0.1"}, "Unexpected argument '10.0.0.1'");
  row("negative wait", {"--wait", "-1"}, "--wait: '-1' is not a whole number of milliseconds");
  row("wait in hex is not read", {"--wait", "0x10"}, "--wait: '0x10' is not");
  // 2^31, one more than a signed 32-bit integer can hold.
  row("wait past what a timer holds", {"--wait", "2147483648"}, "--wait: '2147483648' is not");
  row("fractional quiet", {"--quiet", "1.5"}, "--quiet: '1.5' is not");
  row("count of zero", {"--count", "0"}, "--count: '0' is not a number of devices");
  row("rate of zero", {"--rate", "0"}, "--rate: '0' is not a number of datagrams");
  row("no rounds", {"--repeat", "0"}, "--repeat: '0' is not a number of rounds from 1 to 100.");
  row("more than 100 rounds", {"--repeat", "101"}, "--repeat: '101' is not a number of rounds");
  row("negative interval", {"--interval", "-5"}, "--interval: '-5' is not a whole number");
  row("gone after no round", {"--watch", "--gone-after", "0"}, "--gone-after: '0' is not");
  row("watch interval under 100 ms", {"--watch", "--interval", "99"},
      "--interval: '99' is too short for --watch: a round takes at least 100 ms");
  // Here --interval comes before --watch, so the lower limit has to be applied whichever of the
  // two is read first.
  row("watch interval of 0", {"--interval", "0", "--watch"}, "--interval: '0' is too short");
  // Each option gets a value that is fine on its own, "ip" for --sort and 5 for the rest, so the
  // refusal can only come from combining it with --watch.
  for (const char *option : {"--count", "--sort", "--repeat", "--wait", "--quiet"}) {
    const QByteArray name = QByteArray(option) + " with watch";
    // Wrapping in string_view compares the characters; comparing the two pointers would not.
    const char *value = std::string_view(option) == "--sort" ? "ip" : "5";
    QTest::newRow(name.constData())
        << QStringList{QStringLiteral("--watch"), QString::fromLatin1(option),
                       QString::fromLatin1(value)}
        << QString::fromLatin1(option) + QStringLiteral(" has no meaning with --watch");
  }
  // The complaint is about the file and not about the combination, which shows that --expect is
  // allowed with --watch. /dev/null can be opened but reads as empty.
  row("expect with watch is read as without", {"--watch", "--expect", "/dev/null"},
      "--expect: /dev/null holds no MAC address.");
  row("listen without watch", {"--listen", "9477"}, "--listen works only with --watch");
  row("name without watch", {"--name", "bench-3"}, "--name works only with --watch");
  row("listen port 0", {"--watch", "--listen", "0"},
      "--listen: '0' is not PORT or ADDR:PORT with a port from 1 to 65535.");
  row("listen port past 65535", {"--watch", "--listen", "127.0.0.1:65536"},
      "--listen: '127.0.0.1:65536' is not PORT");
  row("listen without a port", {"--watch", "--listen", "127.0.0.1:"}, "is not PORT");
  row("listen on a host name", {"--watch", "--listen", "localhost:9477"},
      "--listen: 'localhost:9477' does not start with an IPv4 address");
  row("listen on an IPv6 address", {"--watch", "--listen", "[::1]:9477"},
      "does not start with an IPv4 address");
  row("expect file that cannot be read", {"--expect", "/nonexistent/boards.txt"},
      "--expect: cannot read /nonexistent/boards.txt");
  row("expect file without a MAC", {"--expect", "/dev/null"},
      "--expect: /dev/null holds no MAC address.");
  row("unknown format", {"--format", "xml"}, "--format: 'xml' is not table, jsonl or csv.");
  row("unknown sort key", {"--sort", "vendor"}, "--sort: 'vendor' is not ip, mac or host.");
  row("unknown interface lists the eligible ones", {"--interface", "eth9"},
      "--interface: 'eth9' is not an eligible interface; eligible: eth0, wlan0.");
  row("target that is a name", {"--target", "board.local"},
      "--target: 'board.local' is not an IPv4 address");
  row("target with a part past 255", {"--target", "10.0.0.256"}, "is not an IPv4 address");
  row("target with three parts", {"--target", "10.0.1"}, "is not an IPv4 address");
  row("target part with a leading zero", {"--target", "10.0.0.010"}, "is not an IPv4 address");
  row("target prefix past 32", {"--target", "10.0.0.0/33"}, "has no prefix length");
  row("target prefix empty", {"--target", "10.0.0.0/"}, "has no prefix length");
  // A /15 is 131072 addresses, twice the 65536 of a /16, so this range is too large by itself.
  row("target larger than a /16", {"--target", "10.0.0.0/15"}, "covers more than a /16");
  // Each range is allowed alone, but 65536 + 1 = 65537. The sum counts whole ranges, including the
  // network and broadcast addresses that expandTargets() leaves out.
  row("targets larger than a /16 together", {"--target", "10.0.0.0/16", "--target", "10.1.0.1"},
      "the targets cover 65537 addresses; at most 65536");
  row("multicast target", {"--target", "239.1.2.3"}, "is not a unicast address");
  row("limited broadcast target", {"--target", "255.255.255.255"}, "is not a unicast address");
  row("this-network target", {"--target", "0.0.0.0/16"}, "is not a unicast address");
}

void ScanOptionsTest::shouldRefuseWithOneSentence() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, sentence);
  arguments.prepend(QStringLiteral("vostrel-scan"));
  const ParsedScanCommandLine parsed = parseScanCommandLine(arguments, [] { return kEligible; });
  QCOMPARE(parsed.command, ScanCommand::UsageError);
  QVERIFY2(parsed.text.contains(sentence), qPrintable(parsed.text));
  // A refusal has to stay on one line, whatever caused it.
  QVERIFY(!parsed.text.contains(QLatin1Char('\n')));
}

// The eligible interfaces are passed as a function so that they are looked up on demand. The
// counter shows that a command line without --interface never calls it.
void ScanOptionsTest::shouldAskForInterfacesOnlyWhenNamed() {
  int asked = 0;
  const auto eligible = [&asked] {
    ++asked;
    // An empty list makes any named interface ineligible, which leads to the refusal checked at
    // the end.
    return QStringList{};
  };
  const QStringList plain{QStringLiteral("vostrel-scan"), QStringLiteral("--port"),
                          QStringLiteral("40000")};
  QCOMPARE(parseScanCommandLine(plain, eligible).command, ScanCommand::Scan);
  QCOMPARE(asked, 0);

  const ParsedScanCommandLine none = parseScanCommandLine(
      {QStringLiteral("vostrel-scan"), QStringLiteral("--interface"), QStringLiteral("eth0")},
      eligible);
  // Validating the name and wording the refusal must share a single lookup.
  QCOMPARE(asked, 1);
  QCOMPARE(none.command, ScanCommand::UsageError);
  QVERIFY2(none.text.contains(QLatin1String("none is")), qPrintable(none.text));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ScanOptionsTest)
#include "tst_scan_options.moc"
