#include "app/discoverer_application.hpp"

#include "discovery/unhandled_error.hpp"

namespace vostrel {

DiscovererApplication::DiscovererApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool DiscovererApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportUnhandledError(std::current_exception());
    return false;
  }
}

} // namespace vostrel
