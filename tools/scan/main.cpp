// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scan_program.hpp"

#include "core/console_output.hpp"
#include "discovery/udp_socket.hpp"
#include "platform/terminal.hpp"
#include "platform/termination_signals.hpp"

#include <QCoreApplication>

int main(int argc, char **argv) {
  // Before anything that takes time: a watch ends 0 on SIGINT or SIGTERM at any moment, also
  // while the application and the command line are still being set up.
  vostrel::catchTerminationSignals();
  vostrel::ignoreBrokenPipes();
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vostrel-scan"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VOSTREL_VERSION));
  vostrel::quitOnTerminationSignals(application);

  vostrel::UdpSocketLayer sockets;
  vostrel::scan::ScanProgram program(sockets, vostrel::scan::standardStreams());
  const auto status = static_cast<int>(program.run(QCoreApplication::arguments()));
  vostrel::finishConsole(status);
  return status;
}
