#include "discovery/termination_signals.hpp"

namespace vostrel {

void quitOnTerminationSignals(QObject &) {}

// A broken pipe is an error from the write there, never a signal.
void ignoreBrokenPipes() {}

} // namespace vostrel
