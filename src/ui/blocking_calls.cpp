// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/blocking_calls.hpp"

#include "discovery/unhandled_error.hpp"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <utility>

namespace vostrel {

namespace {
constexpr int kReapIntervalMs = 100;
} // namespace

BlockingCalls::BlockingCalls() : pool_(std::make_unique<QThreadPool>()) {}

BlockingCalls::~BlockingCalls() {
  pool_->clear();
  QCoreApplication *application = QCoreApplication::instance();
  if (pool_->activeThreadCount() == 0 || application == nullptr) {
    if (pool_->activeThreadCount() > 0) {
      // No event loop is left to reclaim it; the process ends without waiting for the call.
      static_cast<void>(pool_.release());
    }
    return;
  }
  // A call is still inside the platform and cannot be cancelled. Nobody waits for it: the pool
  // is reclaimed once it is idle, or ends with the process should the application go first.
  // What the call answers is dropped with `receiver_`.
  auto *reaper = new QTimer(application);
  QThreadPool *pool = pool_.release();
  pool->setParent(reaper);
  QObject::connect(reaper, &QTimer::timeout, reaper, [reaper, pool] {
    if (pool->activeThreadCount() == 0) {
      reaper->deleteLater();
    }
  });
  // The application's end takes the reaper with it; a pool still busy then is let go, not
  // deleted, since deleting it would wait for the call.
  QObject::connect(reaper, &QObject::destroyed, pool, [pool] {
    if (pool->activeThreadCount() > 0) {
      pool->setParent(nullptr);
    }
  });
  reaper->start(kReapIntervalMs);
}

void BlockingCalls::run(QObject &context, UrlOpener::Done done,
                        std::function<OpenerAnswer()> call) {
  // The thread only fills the future; the watcher, a child of `context` on the UI thread, hands
  // it to `receiver_` there, so an answer outliving its page or this object is never read.
  auto *watcher = new QFutureWatcher<OpenerAnswer>(&context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, &receiver_,
                   [watcher, done = std::move(done)] {
                     watcher->deleteLater();
                     const OpenerAnswer answer = watcher->result();
                     guarded([&] { done(answer); });
                   });
  watcher->setFuture(QtConcurrent::run(pool_.get(), [call = std::move(call)] {
    try {
      return call();
    } catch (...) {
      return OpenerAnswer{false, std::current_exception(), std::nullopt};
    }
  }));
}

} // namespace vostrel
