#include "discovery/termination_signals.hpp"

namespace vostrel {

void quitOnTerminationSignals(QObject &) {}

} // namespace vostrel
