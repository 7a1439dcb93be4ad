#include "app/discoverer_application.hpp"
#include "app/startup.hpp"

int main(int argc, char **argv) {
  vostrel::DiscovererApplication application(argc, argv);
  return vostrel::runDiscoverer();
}
