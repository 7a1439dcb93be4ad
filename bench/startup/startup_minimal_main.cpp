// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// The yardstick: the least a Qt Widgets program needs to show a window of the same size with a
// four-column table, timed by the same first-frame report.
#include "first_frame_report.hpp"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableWidget>

#include <cstdio>

int main(int argc, char **argv) {
  const double mainEntered = vostrel::bench::millisSinceLaunch();
  if (argc != 2) {
    std::fputs("usage: vostrel-startup-minimal REPORT_FILE\n", stderr);
    return 2;
  }
  const QString reportPath = QString::fromLocal8Bit(argv[1]);
  QApplication application(argc, argv);
  const double toolkitReady = vostrel::bench::millisSinceLaunch();

  QMainWindow window;
  window.resize(1280, 720);
  window.setWindowTitle(QStringLiteral("Minimal table"));
  auto *table = new QTableWidget(0, 4, &window);
  table->setHorizontalHeaderLabels({QStringLiteral("IP Address"), QStringLiteral("Host Name"),
                                    QStringLiteral("MAC Address"), QStringLiteral("Other Info")});
  window.setCentralWidget(table);
  window.show();
  const double windowShown = vostrel::bench::millisSinceLaunch();

  vostrel::bench::FirstFrameReport report(window, *table->viewport(), reportPath);
  report.mark("main_entered", mainEntered);
  report.mark("toolkit_ready", toolkitReady);
  report.mark("window_shown", windowShown);
  return QApplication::exec();
}
