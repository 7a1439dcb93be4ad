// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/termination_signals.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vostrel {

namespace {

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t requested = 0;

extern "C" void forwardSignal(int) {
  requested = 1;
  const char byte = 1;
  // Only async-signal-safe work here: the event loop does the rest.
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void quitOnTerminationSignals(QObject &context) {
  if (signalPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
    return;
  }
  auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &context);
  QObject::connect(notifier, &QSocketNotifier::activated, &context, [notifier] {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
    notifier->setEnabled(false);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = forwardSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void endOnTerminationSignals() {
  // The default action, not a handler that re-raises: a write(2) blocked on a full pipe is then
  // ended by the kernel itself, with no restart and no retry of EINTR in the way.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void interruptibleByTerminationSignalsDuring(const std::function<void()> &work) {
  // The same handler as at any other moment, so a signal at the edges of `work` is handled the
  // same way; only SA_RESTART is left out.
  struct sigaction earlierInt {};
  struct sigaction earlierTerm {};
  struct sigaction action {};
  action.sa_handler = forwardSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, &earlierInt);
  ::sigaction(SIGTERM, &action, &earlierTerm);
  work();
  ::sigaction(SIGINT, &earlierInt, nullptr);
  ::sigaction(SIGTERM, &earlierTerm, nullptr);
}

bool terminationRequested() noexcept {
  return requested != 0;
}

void ignoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace vostrel
