#include "ui/blocking_calls.hpp"

#include "discovery/unhandled_error.hpp"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <utility>

namespace vostrel {

BlockingCalls::BlockingCalls() : pool_(std::make_unique<QThreadPool>()) {}

BlockingCalls::~BlockingCalls() {
  pool_->clear();
  if (pool_->activeThreadCount() > 0) {
    // A call is still inside the platform. The pool is left to the end of the process rather
    // than waited for; what that call answers reaches no watcher, as they went with their pages.
    static_cast<void>(pool_.release());
  }
}

void BlockingCalls::run(QObject &context, UrlOpener::Done done,
                        std::function<OpenerAnswer()> call) {
  // The thread only fills the future; the watcher, a child of `context` on the UI thread, reads
  // it there, so an answer outliving its page is simply never read.
  auto *watcher = new QFutureWatcher<OpenerAnswer>(&context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [watcher, done = std::move(done)] {
                     const OpenerAnswer answer = watcher->result();
                     watcher->deleteLater();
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
