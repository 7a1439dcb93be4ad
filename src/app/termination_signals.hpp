#pragma once

class QObject;

namespace vostrel {

// Makes SIGINT and SIGTERM close the application the way closing its window does, so the page
// is disposed of and its socket closed before the process ends. Does nothing where the platform
// has no such signals.
void quitOnTerminationSignals(QObject &context);

// Keeps a reader that goes away (`vostrel-discoverer | head -n 2`) from ending the program:
// writes to it fail instead, which ends console output and nothing else. Process-wide; call it
// before anything is written.
void ignoreBrokenPipes();

} // namespace vostrel
