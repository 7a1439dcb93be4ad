#pragma once

class QObject;

namespace vostrel {

// Makes SIGINT and SIGTERM quit the event loop the way closing the window (or the end of a scan)
// does, so that whatever the program owns is closed and reported before the process ends. Does
// nothing where the platform has no such signals.
void quitOnTerminationSignals(QObject &context);

} // namespace vostrel
