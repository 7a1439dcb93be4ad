// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scan_options.hpp"

#include "core/integer_literal.hpp"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSysInfo>

#include <limits>

namespace vostrel::scan {

namespace {

// The times are stored as int, so a value that passed this limit can be cast without loss.
constexpr std::int64_t kMaxMilliseconds = std::numeric_limits<int>::max();
constexpr std::int64_t kMaxRate = 1'000'000;
// Also the base of the --gone-after limit: 100 * 1000 gives the 100000 its message names. The
// messages and help texts spell these limits out as plain text, so a change here needs the same
// change there.
constexpr std::int64_t kMaxRounds = 100;
// The pause between rounds of a plain scan. It is applied in parseScanCommandLine, because the
// right default depends on --watch.
constexpr int kIntervalMs = 250;
// Watching for days: a round every two seconds notices a board soon without flooding the link.
constexpr int kWatchIntervalMs = 2000;
// A watch round shorter than this would end before the answers to it arrive: every board would
// seem to leave and come back.
constexpr int kMinWatchIntervalMs = 100;

// Decimal digits, or "0x"/"0X" and hex digits where `allowHex`; nothing else (no sign, no
// spaces). Nothing for any other text and for values past `max`.
std::optional<std::int64_t> parseWholeNumber(const QString &text, bool allowHex, std::int64_t max) {
  const QStringView view(text);
  // The view reads the UTF-16 data of `text` in place, without a copy. `max` becomes unsigned
  // here, so a caller must not pass a negative one.
  const std::optional<std::uint64_t> value =
      readUnsignedLiteral(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())),
                          {.hex = allowHex}, static_cast<std::uint64_t>(max));
  if (!value) {
    return std::nullopt;
  }
  // The value is at most `max`, which is itself a signed 64-bit number, so this cast cannot turn
  // it negative.
  return static_cast<std::int64_t>(*value);
}

// An option with a fourth argument has a default text, which passes through the same checks as a
// typed value; parser.value() then works whether or not the user gave it. The options without one
// are tested with isSet() first. The defaults also stand in the help sentences and in ScanOptions,
// and the three must agree.
struct Options {
  QCommandLineOption port{QStringLiteral("port"),
                          QStringLiteral("Port the devices listen on, decimal or 0x hex "
                                         "(default 30303)."),
                          QStringLiteral("N"), QStringLiteral("30303")};
  QCommandLineOption interface {
    QStringLiteral("interface"),
        QStringLiteral("Broadcast only on this interface (repeatable; "
                       "default: every eligible one)."),
        QStringLiteral("NAME")
  };
  QCommandLineOption target{QStringLiteral("target"),
                            QStringLiteral("Also send the request by unicast to ADDR, or to every "
                                           "host of ADDR/PREFIX (repeatable; a /16 in all)."),
                            QStringLiteral("ADDR[/PREFIX]")};
  QCommandLineOption rate{QStringLiteral("rate"),
                          QStringLiteral("Unicast requests per second (default 2000)."),
                          QStringLiteral("N"), QStringLiteral("2000")};
  // No default text, because absence and 0 differ: left out, the scan binds the value of --port;
  // given as 0, the system picks the port.
  QCommandLineOption sourcePort{QStringLiteral("source-port"),
                                QStringLiteral("Bind this local port instead of --port (0: one "
                                               "the system picks)."),
                                QStringLiteral("N")};
  QCommandLineOption wait{QStringLiteral("wait"),
                          QStringLiteral("End this long after the last request (default 3000)."),
                          QStringLiteral("MS"), QStringLiteral("3000")};
  QCommandLineOption quiet{QStringLiteral("quiet"),
                           QStringLiteral("End this long after the last new device, once one has "
                                          "answered (default 800)."),
                           QStringLiteral("MS"), QStringLiteral("800")};
  QCommandLineOption count{QStringLiteral("count"),
                           QStringLiteral("End as soon as N devices are listed and print them; "
                                          "until then ask again every second while --wait "
                                          "runs. Fewer than N: exit status 1."),
                           QStringLiteral("N")};
  QCommandLineOption repeat{QStringLiteral("repeat"),
                            QStringLiteral("Send the request in N rounds, 1 to 100; rounds after "
                                           "the first skip the targets that answered (default "
                                           "3)."),
                            QStringLiteral("N"), QStringLiteral("3")};
  // No default text here, since the fallback is 250 or 2000 depending on --watch.
  QCommandLineOption interval{QStringLiteral("interval"),
                              QStringLiteral("Time from one round's last request to the next "
                                             "round (default 250; 2000 with --watch)."),
                              QStringLiteral("MS")};
  QCommandLineOption watch{QStringLiteral("watch"),
                           QStringLiteral("Run until interrupted, a round every --interval, and "
                                          "print each new, changed and gone device as it "
                                          "happens.")};
  QCommandLineOption goneAfter{QStringLiteral("gone-after"),
                               QStringLiteral("With --watch: a device is gone after K rounds "
                                              "in a row without its answer (default 3)."),
                               QStringLiteral("K"), QStringLiteral("3")};
  QCommandLineOption expect{
      QStringLiteral("expect"),
      QStringLiteral("End once every board in FILE (MACs, or an earlier "
                     "table, CSV or JSON Lines output) answered; each missing "
                     "one is named and the exit status is 3. With "
                     "--watch: mark their events, and say once which "
                     "did not answer in the first --gone-after rounds."),
      QStringLiteral("FILE")};
  QCommandLineOption listen{QStringLiteral("listen"),
                            QStringLiteral("With --watch: serve a page at /, Prometheus service "
                                           "discovery at /sd and metrics at /metrics on this "
                                           "port of every IPv4 address, or of ADDR only."),
                            QStringLiteral("[ADDR:]PORT")};
  QCommandLineOption name{QStringLiteral("name"),
                          QStringLiteral("With --watch: this watcher's name on its page and in "
                                         "its labels (default: the host name)."),
                          QStringLiteral("TEXT")};
  QCommandLineOption format{QStringLiteral("format"),
                            QStringLiteral("table (default), jsonl or csv."),
                            QStringLiteral("FORMAT"), QStringLiteral("table")};
  QCommandLineOption sort{QStringLiteral("sort"),
                          QStringLiteral("Sort the rows by ip, mac or host (default: order of "
                                         "arrival)."),
                          QStringLiteral("KEY")};
  QCommandLineOption verbose{QStringLiteral("verbose"),
                             QStringLiteral("Write every console line (bound, sent, received) to "
                                            "standard error.")};
  QCommandLineOption listInterfaces{QStringLiteral("list-interfaces"),
                                    QStringLiteral("Print the eligible interfaces and exit.")};
};

// After the options: what a script needs most often. The manual page has the whole story.
constexpr char kHelpEnding[] =
    "\n"
    "Exit status:\n"
    "  0         a device answered (with --count: N did; with --expect: all did), or a\n"
    "            --watch ended by Ctrl+C, SIGTERM or a reader that went away\n"
    "  1         no device answered, or fewer than --count\n"
    "  2         a usage error, the port was refused, no request could be sent, or the output\n"
    "            could not be written (a reader that goes away, as with | head, is no error)\n"
    "  3         a board of --expect did not answer\n"
    "  130, 143  SIGINT or SIGTERM came while the results were being written\n"
    "\n"
    "Examples:\n"
    "  vostrel-scan                           a table of every device that answers\n"
    "  vostrel-scan --format jsonl --sort ip  one JSON object per device, by address\n"
    "  vostrel-scan --watch --source-port 0   boards as they come, change and go, beside the\n"
    "                                         window\n"
    "\n"
    "More in man vostrel-scan.\n";

// Starts from a fresh result, so the options read before the error are dropped and the caller sees
// the defaults beside the sentence.
ParsedScanCommandLine usageError(const QString &sentence) {
  ParsedScanCommandLine result;
  result.command = ScanCommand::UsageError;
  result.text = sentence;
  return result;
}

QString quoted(const QString &text) {
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

// Checks run in a fixed order and the first failure is returned, so a user sees one error at a
// time. Help and version come before any value is checked: "--help --port x" prints the help.
// Checks that ask for outside data, the interface names and the --expect list, come late, after
// the number options have passed.
ParsedScanCommandLine parseScanCommandLine(const QStringList &arguments,
                                           const std::function<QStringList()> &eligibleInterfaces) {
  const Options o;
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Finds the devices on the local network that answer the discovery request "
                     "and prints one row per device on standard output."));
  // Makes "-port 5" mean "--port 5"; by default Qt would read it as the short options p, o, r and
  // t.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addOptions({o.port, o.interface, o.target, o.rate, o.sourcePort, o.wait, o.quiet, o.count,
                     o.repeat, o.interval, o.watch, o.goneAfter, o.expect, o.listen, o.name,
                     o.format, o.sort, o.verbose, o.listInterfaces});

  // parse() reports failure to this function, where process() would print the message and end the
  // program itself. For the same reason --help and --version have to be tested by hand below.
  if (!parser.parse(arguments)) {
    return usageError(parser.errorText());
  }
  if (parser.isSet(help)) {
    return {ScanCommand::Help, {}, parser.helpText() + QLatin1String(kHelpEnding)};
  }
  if (parser.isSet(version)) {
    return {ScanCommand::Version, {}, {}};
  }
  // In "--port 30303 40000" the 40000 belongs to no option and ends up here. The sentence names
  // the first such argument.
  if (!parser.positionalArguments().isEmpty()) {
    return usageError(QStringLiteral("Unexpected argument %1: every value follows its option.")
                          .arg(quoted(parser.positionalArguments().constFirst())));
  }

  ParsedScanCommandLine result;
  // Listing interfaces does not return early: the remaining options are still checked, so
  // "--list-interfaces --rate 0" is a usage error.
  result.command = parser.isSet(o.listInterfaces) ? ScanCommand::ListInterfaces : ScanCommand::Scan;
  // A reference into `result`, which the lambda below overwrites on an error. After a failed
  // number() the caller must therefore return `result` at once and store nothing more in
  // `options`.
  ScanOptions &options = result.options;

  // Each number option: its text, the range allowed and whether 0x hex is read.
  const auto number = [&](const QCommandLineOption &option, std::int64_t min, std::int64_t max,
                          bool allowHex, const QString &what) -> std::optional<std::int64_t> {
    // When an option is repeated, value() gives the last one: "--port 1 --port 2" reads 2, and the
    // 1 is not checked.
    const QString text = parser.value(option);
    const std::optional<std::int64_t> value = parseWholeNumber(text, allowHex, max);
    // The upper limit was applied while parsing, so the lower one is left to test. For --port,
    // 65536 yields no value and 0 falls below the minimum of 1; both end in the same sentence.
    if (!value || *value < min) {
      // All three texts go into one arg() call, which replaces the places together. With chained
      // calls, a "%2" typed by the user would be taken for a place to fill.
      result = usageError(QStringLiteral("--%1: %2 is not %3.")
                              .arg(option.names().constFirst(), quoted(text), what));
      return std::nullopt;
    }
    return value;
  };

  const auto port =
      number(o.port, 1, 65535, true, QStringLiteral("a port from 1 to 65535 (decimal or 0x hex)"));
  if (!port) {
    return result;
  }
  // The range check makes this cast exact. "--port 0x765F" and "--port 30303" store the same
  // number.
  options.port = static_cast<std::uint16_t>(*port);
  if (parser.isSet(o.sourcePort)) {
    // The minimum is 0 here, unlike for --port, because 0 asks the system for a port.
    const auto source = number(o.sourcePort, 0, 65535, true,
                               QStringLiteral("a port from 0 to 65535 (decimal or 0x hex)"));
    if (!source) {
      return result;
    }
    options.sourcePort = static_cast<std::uint16_t>(*source);
  }
  const QString milliseconds = QStringLiteral("a whole number of milliseconds");
  const auto wait = number(o.wait, 0, kMaxMilliseconds, false, milliseconds);
  if (!wait) {
    return result;
  }
  options.waitMs = static_cast<int>(*wait);
  const auto quiet = number(o.quiet, 0, kMaxMilliseconds, false, milliseconds);
  if (!quiet) {
    return result;
  }
  options.quietMs = static_cast<int>(*quiet);
  // Without --count the field stays empty, which keeps "no target number" apart from any number.
  if (parser.isSet(o.count)) {
    const auto count = number(o.count, 1, std::numeric_limits<int>::max(), false,
                              QStringLiteral("a number of devices of at least 1"));
    if (!count) {
      return result;
    }
    options.count = static_cast<int>(*count);
  }
  const auto repeat =
      number(o.repeat, 1, kMaxRounds, false, QStringLiteral("a number of rounds from 1 to 100"));
  if (!repeat) {
    return result;
  }
  options.repeat = static_cast<int>(*repeat);
  // Set before --interval, --listen and --name are handled, since their rules depend on it.
  options.watch = parser.isSet(o.watch);
  if (options.watch) {
    // These shape how a scan ends or what its one list holds; a watch has neither.
    for (const QCommandLineOption *option : {&o.count, &o.sort, &o.repeat, &o.wait, &o.quiet}) {
      // isSet() is true for options typed by the user and not for defaults, so the default "3" of
      // --repeat does not trip this. The number checks above have already run: "--watch --wait x"
      // complains about the x, "--watch --wait 5" about the combination.
      if (parser.isSet(*option)) {
        return usageError(QStringLiteral("--%1 has no meaning with --watch: a watch runs until "
                                         "interrupted and prints each event as it happens.")
                              .arg(option->names().constFirst()));
      }
    }
  }
  // The fallback goes in first and a given --interval replaces it below.
  options.intervalMs = options.watch ? kWatchIntervalMs : kIntervalMs;
  if (parser.isSet(o.interval)) {
    const auto interval = number(o.interval, 0, kMaxMilliseconds, false, milliseconds);
    if (!interval) {
      return result;
    }
    // A scan may use any interval from 0 up, so this floor cannot be the minimum passed to
    // number(). With --watch, 99 is refused and 100 is accepted.
    if (options.watch && *interval < kMinWatchIntervalMs) {
      return usageError(
          QStringLiteral("--interval: %1 is too short for --watch: a round takes at "
                         "least %2 ms, so that the answers to it can arrive.")
              .arg(quoted(parser.value(o.interval)), QString::number(kMinWatchIntervalMs)));
    }
    options.intervalMs = static_cast<int>(*interval);
  }
  // Checked with or without --watch, so a malformed value is an error in either case.
  const auto goneAfter = number(o.goneAfter, 1, kMaxRounds * 1000, false,
                                QStringLiteral("a number of rounds from 1 to 100000"));
  if (!goneAfter) {
    return result;
  }
  options.goneAfter = static_cast<int>(*goneAfter);
  const auto rate = number(o.rate, 1, kMaxRate, false,
                           QStringLiteral("a number of datagrams a second from 1 to 1000000"));
  if (!rate) {
    return result;
  }
  options.rate = static_cast<int>(*rate);

  // Gives "table" when the option is absent. The comparison is exact, so "CSV" is refused.
  const QString format = parser.value(o.format);
  if (format == u"table") {
    options.format = OutputFormat::Table;
  } else if (format == u"jsonl") {
    options.format = OutputFormat::JsonLines;
  } else if (format == u"csv") {
    options.format = OutputFormat::Csv;
  } else {
    return usageError(
        QStringLiteral("--format: %1 is not table, jsonl or csv.").arg(quoted(format)));
  }
  // Without --sort the order stays Arrival; no key selects that order by name.
  if (parser.isSet(o.sort)) {
    const QString key = parser.value(o.sort);
    if (key == u"ip") {
      options.sort = SortOrder::Ip;
    } else if (key == u"mac") {
      options.sort = SortOrder::Mac;
    } else if (key == u"host") {
      options.sort = SortOrder::Host;
    } else {
      return usageError(QStringLiteral("--sort: %1 is not ip, mac or host.").arg(quoted(key)));
    }
  }

  // Sums the sizes of all the ranges in 64 bits, since the limit applies to them together and not
  // to each one. Overlaps are not detected: a range given twice counts twice.
  std::uint64_t targetAddresses = 0;
  for (const QString &text : parser.values(o.target)) {
    const TargetParse target = parseTarget(text.toStdString());
    if (!target.range) {
      return usageError(QStringLiteral("--target: %1.").arg(QString::fromStdString(target.error)));
    }
    // Ranges are kept in the order given. One that takes the sum past the limit is still stored,
    // but the check after the loop then discards the whole result.
    targetAddresses += target.range->size();
    options.targets.push_back(*target.range);
  }
  if (targetAddresses > kMaxTargetAddresses) {
    return usageError(QStringLiteral("--target: the targets cover %1 addresses; at most 65536 "
                                     "(one /16) are allowed in all.")
                          .arg(targetAddresses));
  }

  options.interfaces = parser.values(o.interface);
  // The same interface named twice is kept once, at its first position.
  options.interfaces.removeDuplicates();
  if (!options.interfaces.isEmpty()) {
    // Asked once for all the names, and not at all without --interface.
    const QStringList eligible = eligibleInterfaces();
    for (const QString &name : std::as_const(options.interfaces)) {
      if (eligible.contains(name)) {
        continue;
      }
      // With nothing eligible, the usual sentence would end in an empty list after "eligible:", so
      // this case has its own.
      if (eligible.isEmpty()) {
        return usageError(QStringLiteral("--interface: %1 is not an eligible interface, and none "
                                         "is (up, able to broadcast, with an IPv4 address).")
                              .arg(quoted(name)));
      }
      return usageError(QStringLiteral("--interface: %1 is not an eligible interface; eligible: "
                                       "%2.")
                            .arg(quoted(name), eligible.join(QStringLiteral(", "))));
    }
  }
  options.verbose = parser.isSet(o.verbose);

  for (const QCommandLineOption *watchOnly : {&o.listen, &o.name}) {
    // The reverse of the earlier check: these two options need a watch, where --count, --sort,
    // --repeat, --wait and --quiet exclude one.
    if (parser.isSet(*watchOnly) && !options.watch) {
      return usageError(QStringLiteral("--%1 works only with --watch: a scan ends on its own.")
                            .arg(watchOnly->names().constFirst()));
    }
  }
  if (parser.isSet(o.listen)) {
    const ListenParse listen = parseListenAddress(parser.value(o.listen).toStdString());
    if (!listen.listen) {
      // The parser's error comes without a final full stop; the pattern adds it, as it does for
      // --target.
      return usageError(QStringLiteral("--listen: %1.").arg(QString::fromStdString(listen.error)));
    }
    options.listen = listen.listen;
  }
  // A plain scan leaves the name empty and does not look up the host name.
  if (options.watch) {
    options.name = parser.isSet(o.name) ? parser.value(o.name) : QSysInfo::machineHostName();
  }

  if (parser.isSet(o.expect)) {
    QString error;
    // Done last, so a mistake in any other option is reported before the list is read. On failure
    // `error` is used as the whole sentence, without an option name put in front.
    options.expect = ExpectList::read(parser.value(o.expect), error);
    if (!options.expect) {
      return usageError(error);
    }
  }
  // Reached once all checks have passed: the command is Scan or ListInterfaces, and `text` is
  // empty.
  return result;
}

} // namespace vostrel::scan
