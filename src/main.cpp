#include "app/discoverer_application.hpp"
#include "app/display_guard.hpp"
#include "app/startup.hpp"

#include <memory>

int main(int argc, char **argv) {
  std::unique_ptr<vostrel::DiscovererApplication> application;
  {
    const vostrel::DisplayGuard noDisplayIsNotACrash("vostrel-discoverer");
    application = std::make_unique<vostrel::DiscovererApplication>(argc, argv);
  }
  return vostrel::runDiscoverer();
}
