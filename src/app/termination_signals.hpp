#pragma once

class QObject;

namespace vostrel {

// Makes SIGINT and SIGTERM close the application the way closing its window does, so the page
// is disposed of and its socket closed before the process ends. Does nothing where the platform
// has no such signals.
void quitOnTerminationSignals(QObject &context);

} // namespace vostrel
