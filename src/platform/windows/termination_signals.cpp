// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/termination_signals.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

#include <atomic>

namespace vostrel {

namespace {

// Set while the event loop may be asked to quit; cleared when the context goes away.
std::atomic<bool> quitWanted{false};
std::atomic<bool> handlerInstalled{false};
std::atomic<bool> requested{false};

void requestQuit() {
  requested = true;
  if (!quitWanted.load()) {
    return;
  }
  // The handler runs on a thread the system creates for it: the quit is posted to the loop.
  if (QCoreApplication *application = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
  }
}

BOOL WINAPI onConsoleControl(DWORD event) {
  switch (event) {
  case CTRL_C_EVENT:
  case CTRL_BREAK_EVENT:
    requestQuit();
    return TRUE;
  case CTRL_CLOSE_EVENT:
  case CTRL_LOGOFF_EVENT:
  case CTRL_SHUTDOWN_EVENT:
    // The system ends the process as soon as this returns: give the loop the few seconds it
    // allows to close what the program owns and print its last lines. main's return ends the
    // process, and this thread with it.
    requestQuit();
    ::Sleep(4000);
    return TRUE;
  default:
    return FALSE;
  }
}

} // namespace

// The console control handler is installed with the loop's context; nothing to catch before.
void catchTerminationSignals() {}

// Ctrl+C, Ctrl+Break and the console window's close button are Windows' termination signals.
void quitOnTerminationSignals(QObject &context) {
  quitWanted = true;
  QObject::connect(&context, &QObject::destroyed, &context, [] { quitWanted = false; });
  if (!handlerInstalled.exchange(true)) {
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
  }
}

void endOnTerminationSignals() {}

// A console write is not interrupted by Ctrl+C there: the work just runs.
void interruptibleByTerminationSignalsDuring(const std::function<void()> &work) {
  work();
}

bool terminationRequested() noexcept {
  return requested.load();
}

// A broken pipe is an error from the write there, never a signal.
void ignoreBrokenPipes() {}

} // namespace vostrel
