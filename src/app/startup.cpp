// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/startup.hpp"

#include "app/application_shell.hpp"
#include "core/console_text.hpp"
#include "core/screen_rules.hpp"
#include "discovery/udp_socket.hpp"
#include "discovery/unhandled_error.hpp"
#include "platform/termination_signals.hpp"
#include "platform/url_opener.hpp"

#include <QApplication>
#include <QMainWindow>

#include <cmath>

namespace vostrel {

Discoverer::Discoverer() = default;
Discoverer::Discoverer(Discoverer &&) noexcept = default;
Discoverer &Discoverer::operator=(Discoverer &&) noexcept = default;

Discoverer::~Discoverer() {
  // The page goes with the window; its socket is closed and the end reported before we return.
  shell.reset();
  window.reset();
}

Discoverer startDiscoverer(const ScreenMetrics &metrics, SocketLayer &sockets, UrlOpener &opener) {
  const ScreenResolution screen = metrics();
  printLatin1Line(screenResolutionLine(screen.width, screen.height));

  const WindowSize size = chooseWindowSize(screen.width, screen.height);
  Discoverer discoverer;
  discoverer.window = std::make_unique<QMainWindow>();
  // Qt applies a size at once; the shell is created only after it.
  discoverer.window->resize(static_cast<int>(std::lround(size.width)),
                            static_cast<int>(std::lround(size.height)));

  discoverer.shell = std::make_unique<ApplicationShell>(*discoverer.window, sockets, opener);
  discoverer.window->show();
  return discoverer;
}

int runDiscoverer(const std::function<void(Discoverer &)> &shown) {
  quitOnTerminationSignals(*QCoreApplication::instance());
  UdpSocketLayer sockets;
  const std::unique_ptr<UrlOpener> opener = createPlatformUrlOpener();

  Discoverer discoverer;
  try {
    discoverer = startDiscoverer(getScreenResolution, sockets, *opener);
  } catch (...) {
    reportUnhandledError(std::current_exception());
    return 1;
  }
  if (shown) {
    shown(discoverer);
  }
  return QApplication::exec();
}

} // namespace vostrel
