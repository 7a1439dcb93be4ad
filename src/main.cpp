#include "app/discoverer_application.hpp"
#include "app/startup.hpp"
#include "discovery/termination_signals.hpp"
#include "core/console_output.hpp"

int main(int argc, char **argv) {
  vostrel::ignoreBrokenPipes();
  int status = 0;
  {
    vostrel::DiscovererApplication application(argc, argv);
    status = vostrel::runDiscoverer();
  }
  // "Socket closed." and the lines before it still reach a reader that reads; a reader that
  // stalls delays the end by a second at most.
  vostrel::finishConsole(status);
  return status;
}
