#include "discoverer_application.hpp"
#include "startup.hpp"

int main(int argc, char **argv) {
  vostrel::DiscovererApplication application(argc, argv);
  return vostrel::runDiscoverer();
}
