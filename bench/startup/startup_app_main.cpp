// The program's own start-up (the same steps as src/main.cpp) with a first-frame report.
#include "discover_page.hpp"
#include "discoverer_application.hpp"
#include "first_frame_report.hpp"
#include "my_app.hpp"
#include "startup.hpp"
#include "termination_signals.hpp"
#include "udp_socket.hpp"
#include "unhandled_error.hpp"
#include "url_opener.hpp"

#include <QMainWindow>
#include <QTableView>

#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: vostrel-startup-app REPORT_FILE\n", stderr);
    return 2;
  }
  const QString reportPath = QString::fromLocal8Bit(argv[1]);
  vostrel::DiscovererApplication application(argc, argv);
  const double toolkitReady = vostrel::bench::millisSinceLaunch();
  vostrel::quitOnTerminationSignals(application);

  vostrel::UdpSocketLayer sockets;
  const std::unique_ptr<vostrel::UrlOpener> opener = vostrel::createPlatformUrlOpener();

  vostrel::Discoverer discoverer;
  try {
    discoverer = vostrel::startDiscoverer(vostrel::getScreenResolution, sockets, *opener);
  } catch (...) {
    vostrel::reportUnhandledError(std::current_exception());
    return 1;
  }
  const double windowShown = vostrel::bench::millisSinceLaunch();
  auto *table = discoverer.shell->page().findChild<QTableView *>(QStringLiteral("deviceTable"));
  if (table == nullptr) {
    return 1;
  }
  vostrel::bench::FirstFrameReport report(*discoverer.window, *table->viewport(), reportPath);
  report.mark("toolkit_ready", toolkitReady);
  report.mark("window_shown", windowShown);
  return vostrel::DiscovererApplication::exec();
}
