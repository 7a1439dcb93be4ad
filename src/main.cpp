#include "discoverer_application.hpp"
#include "startup.hpp"
#include "termination_signals.hpp"
#include "udp_socket.hpp"
#include "unhandled_error.hpp"
#include "url_opener.hpp"

int main(int argc, char **argv) {
  vostrel::DiscovererApplication application(argc, argv);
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
  return vostrel::DiscovererApplication::exec();
}
