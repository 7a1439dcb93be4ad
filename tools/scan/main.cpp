// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scan_options.hpp"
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
#include "discovery/udp_socket.hpp"
#include "platform/terminal.hpp"
#include "platform/termination_signals.hpp"
#include "platform/vendor_lists.hpp"

#include <QCoreApplication>
#include <QTimer>

#include <filesystem>
#include <string>

namespace {

using namespace vostrel;
using namespace vostrel::scan;

constexpr int kUsageError = 2;
constexpr int kExpectedMissing = 3;

// Standard error: one sentence per problem, and while a person watches, one progress line that
// is redrawn in place and cleared before anything else is written.
class StandardErrorReport {
public:
  explicit StandardErrorReport(bool showProgress) : showProgress_(showProgress) {}

  void problem(const QString &sentence) {
    clearProgress();
    writeStandardError("vostrel-scan: " + escapeUtf8ForConsole(sentence.toStdString()) + "\n");
  }

  void progress(std::size_t devices) {
    if (!showProgress_) {
      return;
    }
    writeStandardError("\r\x1b[KWaiting for answers\u2026 " + std::to_string(devices) +
                       (devices == 1 ? " device" : " devices"));
    shown_ = true;
  }

  void clearProgress() {
    if (shown_) {
      writeStandardError("\r\x1b[K");
      shown_ = false;
    }
  }

private:
  bool showProgress_;
  bool shown_ = false;
};

// Status 0 also when the reader took what it wanted and went (`| head -n 1`).
int printed(const std::string &text) {
  return writeStandardOutput(text) || standardOutputReaderGone() ? 0 : 1;
}

QStringList eligibleInterfaceNames() {
  QStringList names;
  for (const BroadcastLink &link : eligibleBroadcastLinks()) {
    names.append(link.name);
  }
  return names;
}

int listInterfaces() {
  const std::vector<BroadcastLink> links = eligibleBroadcastLinks();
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
    StandardErrorReport(false).problem(QString::fromLatin1(kNoEligibleInterface));
    return 1;
  }
  return printed(out);
}

// Runs until SIGINT or SIGTERM (status 0, also when the signal interrupts an event being written
// to a reader that does not take it), writing each event as it happens. A reader that goes away
// ends it quietly with status 0, as a signal does; any other failure of standard output ends it
// with status 2, since the events would be lost from then on.
int watch(Scanner &scanner, const ScanOptions &options, StandardErrorReport &report) {
  WatchEventWriter writer(options.format);
  WatchBoards boards(options.name, options.expect);
  std::unique_ptr<QObject> listener;
  if (options.listen) {
    QString error;
    listener = startWatchListener(*options.listen, boards, error);
    if (!listener) {
      report.problem(error);
      finishConsole(kUsageError);
      return kUsageError;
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
    interruptibleByTerminationSignalsDuring([&] { written = writeStandardOutput(text); });
    if (!written && !terminationRequested()) {
      if (standardOutputReaderGone()) {
        readerGone = true;
      } else {
        outputFailed = true;
        report.problem(QStringLiteral("The events could not be written to standard output."));
      }
      QMetaObject::invokeMethod(&scanner, &Scanner::stop, Qt::QueuedConnection);
    }
  };
  if (standardErrorIsTerminal()) {
    QObject::connect(&scanner, &Scanner::firstRoundStarted, &scanner,
                     [&scanner](const QStringList &interfaces) {
                       const QString line =
                           watchStartLine(interfaces, scanner.targetCount(), scanner.intervalMs());
                       writeStandardError(escapeUtf8ForConsole(line.toStdString()) + "\n");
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
    scanner.setAnswerSink([&](const WatchedRow &row, WallTime at) { boards.answered(row, at); });
  }
  QTimer readerCheck;
  QObject::connect(&readerCheck, &QTimer::timeout, &scanner, [&] {
    if (!readerGone && standardOutputPipeClosed()) {
      readerGone = true;
      scanner.stop();
    }
  });
  readerCheck.start(250);
  QTimer::singleShot(0, &scanner, [&scanner] { scanner.start(); });
  QCoreApplication::exec();
  service.stopping();
  scanner.stop();
  int status = 0;
  // A reader that is gone before the first round (`| true`) ends the watch before it sends.
  if (outputFailed || (!readerGone && scanner.outcome() == ScanOutcome::NothingSent)) {
    status = kUsageError;
  }
  finishConsole(status);
  return status;
}

int runScan(const ScanOptions &options) {
  setConsoleDestination(options.verbose ? ConsoleDestination::standardError
                                        : ConsoleDestination::none);
  // Events are written as they happen in a watch: a progress line would garble them.
  StandardErrorReport report(!options.verbose && !options.watch && standardErrorIsTerminal());
  quitOnTerminationSignals(*QCoreApplication::instance());
  if (options.expect) {
    for (const QString &sentence : options.expect->skipped()) {
      report.problem(sentence);
    }
  }

  UdpSocketLayer sockets;
  Scanner scanner(sockets, options,
                  [&report](const QString &sentence) { report.problem(sentence); });
  QObject::connect(&scanner, &Scanner::finished, QCoreApplication::instance(),
                   &QCoreApplication::quit);
  if (options.watch) {
    return watch(scanner, options, report);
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
  QTimer::singleShot(0, &scanner, [&scanner] { scanner.start(); });
  QCoreApplication::exec();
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
  int status = 0;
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
    status = 1;
    break;
  case ScanOutcome::TooFew:
    status = 1;
    break;
  case ScanOutcome::ExpectedMissing:
    status = kExpectedMissing;
    break;
  case ScanOutcome::NothingSent:
    status = kUsageError;
    break;
  }
  if (status != kUsageError && scanner.tooFew()) {
    // Also beside missing --expect boards: each goal that was not met is said.
    report.problem(
        QStringLiteral("Only %1 of %2 devices answered.")
            .arg(QString::number(scanner.devices().size()), QString::number(*options.count)));
  }
  // The scan is over; a reader that never reads must not keep the program alive, so a signal
  // from here on ends it where the output stands.
  endOnTerminationSignals();
  const ScanRowSource rows = ScanRowFiller(devices, scanner.origins());
  if (!writeResults(order, rows, options.format, writeStandardOutput)) {
    // A reader that took what it wanted (`| head`) leaves the status to what was found.
    if (!standardOutputReaderGone()) {
      report.problem(QStringLiteral("The results could not be written to standard output."));
      status = kUsageError;
    }
  } else if (options.format == OutputFormat::Table) {
    // The marks' sentences would break the table's columns: they follow it, one line a row.
    writeStandardError(tableFootnotes(collectRows(order, rows)));
  }
  if (status == kExpectedMissing) {
    // After the rows, so that a person sees what is there and then what is not.
    scanner.expectCheck()->forEachMissingLine([](const QString &line) {
      writeStandardError(escapeUtf8ForConsole(line.toStdString()) + "\n");
    });
  }
  finishConsole(status);
  return status;
}

} // namespace

int main(int argc, char **argv) {
  // Before anything that takes time: a watch ends 0 on SIGINT or SIGTERM at any moment, also
  // while the application and the command line are still being set up.
  catchTerminationSignals();
  ignoreBrokenPipe();
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vostrel-scan"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VOSTREL_VERSION));

  const ParsedScanCommandLine parsed =
      parseScanCommandLine(QCoreApplication::arguments(), eligibleInterfaceNames);
  switch (parsed.command) {
  case ScanCommand::Help:
    return printed(parsed.text.toStdString());
  case ScanCommand::Version:
    return printed("vostrel-scan " VOSTREL_VERSION "\n");
  case ScanCommand::UsageError:
    StandardErrorReport(false).problem(parsed.text + QStringLiteral(" See vostrel-scan --help."));
    return kUsageError;
  case ScanCommand::ListInterfaces:
    return listInterfaces();
  case ScanCommand::Scan:
    break;
  }
  if (parsed.options.listen && !httpListenerBuilt()) {
    StandardErrorReport(false).problem(
        QStringLiteral("--listen: this build of vostrel-scan has no HTTP listener. See "
                       "vostrel-scan --help."));
    return kUsageError;
  }
  return runScan(parsed.options);
}
