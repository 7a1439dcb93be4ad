// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scan_program.hpp"

#include "scan_output.hpp"
#include "scanner.hpp"
#include "watch_boards.hpp"
#include "watch_listener.hpp"
#include "watch_output.hpp"
#include "watch_service.hpp"

#include "core/console_output.hpp"
#include "core/console_text.hpp"
#include "core/vendor_registry.hpp"
#include "discovery/interfaces.hpp"
#include "discovery/scan_row_filler.hpp"
#include "discovery/unhandled_error.hpp"
#include "platform/terminal.hpp"
#include "platform/termination_signals.hpp"
#include "platform/vendor_lists.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

namespace vostrel::scan {

namespace {

// Standard error: one sentence per problem, and while a person watches, one progress line that
// is redrawn in place and cleared before anything else is written.
class StandardErrorReport {
public:
  StandardErrorReport(const CommandStreams &streams, bool showProgress)
      : streams_(streams), showProgress_(showProgress) {}

  void problem(const QString &sentence) {
    clearProgress();
    streams_.err("vostrel-scan: " + escapeUtf8ForConsole(sentence.toStdString()) + "\n");
  }

  void progress(std::size_t devices) {
    if (!showProgress_) {
      return;
    }
    streams_.err("\r\x1b[KWaiting for answers\u2026 " + std::to_string(devices) +
                 (devices == 1 ? " device" : " devices"));
    shown_ = true;
  }

  void clearProgress() {
    if (shown_) {
      streams_.err("\r\x1b[K");
      shown_ = false;
    }
  }

private:
  const CommandStreams &streams_;
  bool showProgress_;
  bool shown_ = false;
};

// While a scan runs, an error that escapes a handler (a merge, a round, the list's reserve) is
// said on standard error and ends the scan: the console that would otherwise carry it is off
// without --verbose, and a scan that carried on after it could not be trusted.
class UnexpectedErrors {
public:
  UnexpectedErrors(StandardErrorReport &report, Scanner &scanner) {
    previous_ = setUnhandledErrorHandler([this, &report, &scanner](std::string_view message) {
      report.problem(
          QStringLiteral("Unexpected error: %1.")
              .arg(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()))));
      happened_ = true;
      QMetaObject::invokeMethod(&scanner, &Scanner::stop, Qt::QueuedConnection);
    });
  }
  ~UnexpectedErrors() { setUnhandledErrorHandler(std::move(previous_)); }
  UnexpectedErrors(const UnexpectedErrors &) = delete;
  UnexpectedErrors &operator=(const UnexpectedErrors &) = delete;

  [[nodiscard]] bool happened() const noexcept { return happened_; }

private:
  UnhandledErrorHandler previous_;
  bool happened_ = false;
};

// Runs until the scanner finishes or the application is told to quit (a termination signal). The
// application's own loop: quitting it is what a signal does.
void runUntilFinished(Scanner &scanner) {
  const QMetaObject::Connection quit = QObject::connect(
      &scanner, &Scanner::finished, QCoreApplication::instance(), &QCoreApplication::quit);
  QTimer::singleShot(0, &scanner, [&scanner] { scanner.start(); });
  QCoreApplication::exec();
  QObject::disconnect(quit);
}

// Runs until SIGINT or SIGTERM (status 0, also when the signal interrupts an event being written
// to a reader that does not take it), writing each event as it happens. A reader that goes away
// ends it quietly with status 0, as a signal does; any other failure of standard output ends it
// with status 2, since the events would be lost from then on.
ExitStatus watch(Scanner &scanner, const ScanOptions &options, const CommandStreams &streams,
                 StandardErrorReport &report, const UnexpectedErrors &unexpected) {
  const WatchEventWriter writer(options.format);
  WatchBoards boards(options.name, options.expect);
  std::unique_ptr<QObject> listener;
  if (options.listen) {
    QString error;
    listener = startWatchListener(*options.listen, boards, error);
    if (!listener) {
      report.problem(error);
      return ExitStatus::Failure;
    }
    boards.setVendors(
        VendorRegistry::load(std::filesystem::path(vendorListDirectory().toStdU16String())));
  }
  WatchService service(scanner, boards, std::chrono::milliseconds(options.intervalMs));
  bool outputFailed = false;
  bool readerGone = false;
  const auto write = [&](const std::string &text) {
    if (outputFailed || readerGone || text.empty()) {
      return;
    }
    // Once a signal has come the watch is ending: nothing more is written. A reader that stops
    // taking events must not keep a signal from ending it either, so a write blocked on it is
    // interrupted by the signal and not retried.
    if (terminationRequested()) {
      return;
    }
    bool written = false;
    interruptibleByTerminationSignalsDuring([&] { written = streams.out(text); });
    if (!written && !terminationRequested()) {
      if (streams.outReaderGone()) {
        readerGone = true;
      } else {
        outputFailed = true;
        report.problem(QStringLiteral("The events could not be written to standard output."));
      }
      QMetaObject::invokeMethod(&scanner, &Scanner::stop, Qt::QueuedConnection);
    }
  };
  if (streams.errIsTerminal) {
    QObject::connect(&scanner, &Scanner::firstRoundStarted, &scanner,
                     [&scanner, &streams](const QStringList &interfaces) {
                       const QString line =
                           watchStartLine(interfaces, scanner.targetCount(), scanner.intervalMs());
                       streams.err(escapeUtf8ForConsole(line.toStdString()) + "\n");
                     });
  }
  write(writer.header());
  // Without a listener nobody reads the boards: the watch then holds only those present.
  scanner.setWatchSink([&](const WatchEvent &event) {
    if (listener) {
      boards.event(event);
    }
    write(writer.line(event));
  });
  if (listener) {
    scanner.setAnswerSink([&](const WatchedRow &row, WallTime at) { boards.answered(row, at); },
                          [&] { return boards.marksWorded(); });
  }
  QTimer readerCheck;
  QObject::connect(&readerCheck, &QTimer::timeout, &scanner, [&] {
    if (!readerGone && streams.outPipeClosed()) {
      readerGone = true;
      scanner.stop();
    }
  });
  readerCheck.start(250);
  runUntilFinished(scanner);
  service.stopping();
  scanner.stop();
  // A reader that is gone before the first round (`| true`) ends the watch before it sends.
  if (outputFailed || unexpected.happened() ||
      (!readerGone && scanner.outcome() == ScanOutcome::NothingSent)) {
    return ExitStatus::Failure;
  }
  return ExitStatus::Success;
}

} // namespace

CommandStreams standardStreams() {
  CommandStreams streams;
  streams.out = writeStandardOutput;
  streams.err = writeStandardError;
  streams.outReaderGone = standardOutputReaderGone;
  streams.outPipeClosed = standardOutputPipeClosed;
  streams.errIsTerminal = standardErrorIsTerminal();
  return streams;
}

ScanProgram::ScanProgram(SocketLayer &layer, CommandStreams streams)
    : layer_(layer), streams_(std::move(streams)) {}

ExitStatus ScanProgram::printed(std::string_view text) {
  // Success also when the reader took what it wanted and went (`| head -n 1`).
  return streams_.out(text) || streams_.outReaderGone() ? ExitStatus::Success
                                                        : ExitStatus::NotFound;
}

ExitStatus ScanProgram::run(const QStringList &arguments) {
  const ParsedScanCommandLine parsed = parseScanCommandLine(arguments, [this] {
    QStringList names;
    for (const BroadcastLink &link : layer_.broadcastLinks()) {
      names.append(link.name);
    }
    return names;
  });
  switch (parsed.command) {
  case ScanCommand::Help:
    return printed(parsed.text.toStdString());
  case ScanCommand::Version:
    return printed("vostrel-scan " VOSTREL_VERSION "\n");
  case ScanCommand::UsageError:
    StandardErrorReport(streams_, false)
        .problem(parsed.text + QStringLiteral(" See vostrel-scan --help."));
    return ExitStatus::Failure;
  case ScanCommand::ListInterfaces:
    return listInterfaces();
  case ScanCommand::Scan:
    break;
  }
  if (parsed.options.listen && !httpListenerBuilt()) {
    StandardErrorReport(streams_, false)
        .problem(QStringLiteral("--listen: this build of vostrel-scan has no HTTP listener. See "
                                "vostrel-scan --help."));
    return ExitStatus::Failure;
  }
  return scan(parsed.options);
}

ExitStatus ScanProgram::listInterfaces() {
  const std::vector<BroadcastLink> links = layer_.broadcastLinks();
  std::string out;
  for (const BroadcastLink &link : links) {
    QString line = link.name;
    for (const QNetworkAddressEntry &entry : link.ipv4) {
      line += QStringLiteral(" %1/%2 brd %3")
                  .arg(entry.ip().toString(), QString::number(entry.prefixLength()),
                       entry.broadcast().toString());
    }
    out += escapeUtf8ForConsole(line.toStdString());
    out += '\n';
  }
  if (links.empty()) {
    StandardErrorReport(streams_, false).problem(QString::fromLatin1(kNoEligibleInterface));
    return ExitStatus::NotFound;
  }
  return printed(out);
}

ExitStatus ScanProgram::scan(const ScanOptions &options) {
  setConsoleDestination(options.verbose ? ConsoleDestination::standardError
                                        : ConsoleDestination::none);
  // Events are written as they happen in a watch: a progress line would garble them.
  StandardErrorReport report(streams_,
                             !options.verbose && !options.watch && streams_.errIsTerminal);
  if (options.expect) {
    for (const QString &sentence : options.expect->skipped()) {
      report.problem(sentence);
    }
  }

  Scanner scanner(layer_, options,
                  [&report](const QString &sentence) { report.problem(sentence); });
  const UnexpectedErrors unexpected(report, scanner);
  if (options.watch) {
    return watch(scanner, options, streams_, report, unexpected);
  }
  QTimer progress;
  std::size_t shownCount = 0;
  QObject::connect(&progress, &QTimer::timeout, &scanner, [&] {
    if (scanner.devices().size() != shownCount || shownCount == 0) {
      shownCount = scanner.devices().size();
      report.progress(shownCount);
    }
  });
  progress.start(100);
  runUntilFinished(scanner);
  // Ctrl+C quits the loop directly: the scan ends here, and what it found is still printed.
  scanner.stop();
  progress.stop();
  report.clearProgress();

  const std::size_t limit =
      options.count ? static_cast<std::size_t>(*options.count) : scanner.devices().size();
  const DeviceList &devices = scanner.devices();
  const std::vector<std::size_t> order = printOrder(
      devices.size(), [&devices](std::size_t i) -> const DeviceRecord & { return devices.at(i); },
      options.sort, limit);
  ExitStatus status = ExitStatus::Success;
  switch (scanner.outcome()) {
  case ScanOutcome::Listed:
    break;
  case ScanOutcome::NoneAnswered:
    report.problem(QStringLiteral("No device answered."));
    // What the window's About box advises, in one line.
    report.problem(QStringLiteral("Check that the devices listen on port %1, that their link "
                                  "lights are on, and that the firewall lets UDP answers in "
                                  "(see NO ANSWER in man vostrel-scan).")
                       .arg(options.port));
    status = ExitStatus::NotFound;
    break;
  case ScanOutcome::TooFew:
    status = ExitStatus::NotFound;
    break;
  case ScanOutcome::ExpectedMissing:
    status = ExitStatus::ExpectedMissing;
    break;
  case ScanOutcome::NothingSent:
    status = ExitStatus::Failure;
    break;
  }
  if (unexpected.happened()) {
    status = ExitStatus::Failure;
  }
  if (status != ExitStatus::Failure && scanner.tooFew()) {
    // Also beside missing --expect boards: each goal that was not met is said.
    report.problem(
        QStringLiteral("Only %1 of %2 devices answered.")
            .arg(QString::number(scanner.devices().size()), QString::number(*options.count)));
  }
  // The scan is over; a reader that never reads must not keep the program alive, so a signal
  // from here on ends it where the output stands.
  endOnTerminationSignals();
  const ScanRowSource rows = ScanRowFiller(devices, scanner.origins());
  if (!writeResults(order, rows, options.format, streams_.out)) {
    // A reader that took what it wanted (`| head`) leaves the status to what was found.
    if (!streams_.outReaderGone()) {
      report.problem(QStringLiteral("The results could not be written to standard output."));
      status = ExitStatus::Failure;
    }
  } else if (options.format == OutputFormat::Table) {
    // The marks' sentences would break the table's columns: they follow it, one line a row.
    streams_.err(tableFootnotes(collectRows(order, rows)));
  }
  if (status == ExitStatus::ExpectedMissing) {
    // After the rows, so that a person sees what is there and then what is not.
    scanner.expectCheck()->forEachMissingLine([this](const QString &line) {
      streams_.err(escapeUtf8ForConsole(line.toStdString()) + "\n");
    });
  }
  return status;
}

} // namespace vostrel::scan
