#include "discovery/termination_signals.hpp"

namespace vostrel {

void quitOnTerminationSignals(QObject &) {}

void endOnTerminationSignals() {}

// A broken pipe is an error from the write there, never a signal.
void ignoreBrokenPipes() {}

} // namespace vostrel
