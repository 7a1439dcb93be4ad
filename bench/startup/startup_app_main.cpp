// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// The program's own start-up (the very function src/main.cpp runs) with a first-frame report.
#include "app/discoverer_application.hpp"
#include "app/font_configuration.hpp"
#include "app/startup.hpp"
#include "first_frame_report.hpp"
#include "ui/discover_page.hpp"

#include <QMainWindow>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv) {
  const double mainEntered = vostrel::bench::millisSinceLaunch();
  if (argc != 2) {
    std::fputs("usage: vostrel-startup-app REPORT_FILE\n", stderr);
    return 2;
  }
  const QString reportPath = QString::fromLocal8Bit(argv[1]);
  // As src/main.cpp starts: the font configuration is read while the toolkit starts.
  vostrel::startReadingFontConfiguration();
  vostrel::DiscovererApplication application(argc, argv);
  const double toolkitReady = vostrel::bench::millisSinceLaunch();

  std::unique_ptr<vostrel::bench::FirstFrameReport> report;
  return vostrel::runDiscoverer([&](vostrel::Discoverer &discoverer) {
    const double windowShown = vostrel::bench::millisSinceLaunch();
    auto *table = discoverer.window->findChild<QTableView *>(QStringLiteral("deviceTable"));
    if (table == nullptr) {
      std::fputs("vostrel-startup-app: the device table is missing\n", stderr);
      std::exit(1);
    }
    report = std::make_unique<vostrel::bench::FirstFrameReport>(*discoverer.window,
                                                                *table->viewport(), reportPath);
    report->mark("main_entered", mainEntered);
    report->mark("toolkit_ready", toolkitReady);
    report->mark("window_shown", windowShown);
  });
}
