// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/termination_signals.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace vostrel {

namespace {

// The notifier reads from [1]; the handler writes to [0]. Both ends are non-blocking: one byte
// waiting is all the loop needs, so a flood of signals that fills the pair must not block the
// handler (it would never return, and the process would hang for good).
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t requested = 0;

extern "C" void forwardSignal(int) {
  // Only async-signal-safe work here: the event loop does the rest. The code the signal
  // interrupted may be about to read errno.
  const int savedErrno = errno;
  requested = 1;
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
  errno = savedErrno;
}

// Sets the action of SIGINT and SIGTERM, except where the signal is ignored: a program started
// with it ignored (a shell's background job) keeps it ignored, as it was meant to be.
void setTerminationAction(const struct sigaction &action, struct sigaction *earlierInt = nullptr,
                          struct sigaction *earlierTerm = nullptr) {
  for (const auto &[number, earlier] : {std::pair{SIGINT, earlierInt}, {SIGTERM, earlierTerm}}) {
    struct sigaction current {};
    ::sigaction(number, nullptr, &current);
    if (earlier != nullptr) {
      *earlier = current;
    }
    if (current.sa_handler != SIG_IGN) {
      ::sigaction(number, &action, nullptr);
    }
  }
}

struct sigaction forwardingAction(int flags) {
  struct sigaction action {};
  action.sa_handler = forwardSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  return action;
}

} // namespace

void catchTerminationSignals() {
  if (signalPipe[0] != -1 ||
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0) {
    return;
  }
  setTerminationAction(forwardingAction(SA_RESTART));
}

void quitOnTerminationSignals(QObject &context) {
  catchTerminationSignals();
  if (signalPipe[1] == -1) {
    return;
  }
  // A signal that came before this waits in the pair: the loop quits as soon as it runs.
  auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &context);
  QObject::connect(notifier, &QSocketNotifier::activated, &context, [notifier] {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
    notifier->setEnabled(false);
    QCoreApplication::quit();
  });
}

void endOnTerminationSignals() {
  // The default action, not a handler that re-raises: a write(2) blocked on a full pipe is then
  // ended by the kernel itself, with no restart and no retry of EINTR in the way.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  setTerminationAction(action);
}

void interruptibleByTerminationSignalsDuring(const std::function<void()> &work) {
  // The same handler as at any other moment, so a signal at the edges of `work` is handled the
  // same way; only SA_RESTART is left out.
  struct sigaction earlierInt {};
  struct sigaction earlierTerm {};
  setTerminationAction(forwardingAction(0), &earlierInt, &earlierTerm);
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
