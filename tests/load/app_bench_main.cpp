// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/discoverer_application.hpp"
#include "app_under_test.hpp"
#include "discovery/udp_socket.hpp"
#include "discovery/unhandled_error.hpp"
#include "platform/termination_signals.hpp"
#include "platform/url_opener.hpp"
#include "report.hpp"
#include "scenarios.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// Command-line entry point that runs one benchmark mode against the application and writes its
// figures to a report file. Arguments become name and value pairs in Options, the report is
// opened, and the app under test is then built and handed to the runner for the chosen mode. The
// exit code is the runner's own result, 2 for bad usage or an unusable report, and 1 for an
// exception.
constexpr const char *kUsage =
    "usage: vostrel-bench-app burst|rows|flood --report FILE [--name value]...\n"
    "  burst  --expect N [--settle-ms MS] [--timeout-s S]\n"
    "         presses Refresh once and times the answers of devices already running\n"
    "  rows   [--small N] [--large N] [--batch N] [--repeats-small N] [--repeats-large N]\n"
    "         [--scroll-steps N]\n"
    "  flood  --flooder PATH [--count N] [--seed N] [--big-every N] [--rate N] [--timeout-s S]\n"
    "         [--grow N] [--grow-info-bytes B]\n"
    "         runs PATH in $NETNS_DEV against $APP_ADDR\n"
    "The app's console goes to standard output as the program writes it; figures go to FILE.\n";

} // namespace

int main(int argc, char **argv) {
  vostrel::DiscovererApplication application(argc, argv);
  vostrel::quitOnTerminationSignals(application);

  const QStringList args = QCoreApplication::arguments();
  // Program name, mode and option pairs make an even count: "burst --report out" gives 4
  // arguments. An odd count means an option lacks its value.
  if (args.size() < 2 || (args.size() % 2) != 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string mode = args.at(1).toStdString();
  vostrel::bench::Options options;
  for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
    if (!args.at(i).startsWith(QStringLiteral("--"))) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    // The key drops the leading dashes, and a repeated option keeps its last value. Names are not
    // checked here, so a misspelt one is stored without complaint.
    options.values[args.at(i).mid(2).toStdString()] = args.at(i + 1).toStdString();
  }
  vostrel::bench::Report report(options.text("report", ""));
  if (!report.isOpen()) {
    std::fputs("vostrel-bench-app: --report FILE is missing or cannot be written\n", stderr);
    return 2;
  }

  // Declared before the app, which is given references to both, so they are destroyed after it.
  vostrel::UdpSocketLayer sockets;
  const std::unique_ptr<vostrel::UrlOpener> opener = vostrel::createPlatformUrlOpener();
  try {
    vostrel::bench::AppUnderTest app(sockets, *opener);
    if (mode == "burst") {
      return vostrel::bench::runBurst(app, options, report);
    }
    if (mode == "rows") {
      return vostrel::bench::runRows(app, options, report);
    }
    if (mode == "flood") {
      return vostrel::bench::runFlood(app, options, report);
    }
    // An unknown mode is noticed only here, after the report has been opened and the app built.
    std::fputs(kUsage, stderr);
    return 2;
  } catch (...) {
    vostrel::reportUnhandledError(std::current_exception());
    return 1;
  }
}
