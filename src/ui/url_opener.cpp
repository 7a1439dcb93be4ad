#include "ui/url_opener.hpp"

#include "discovery/unhandled_error.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <mutex>
#include <thread>
#include <utility>

namespace vostrel {

namespace {

// Background work may end while the application object is being destroyed, or after. Answers
// are posted under this lock, and the application closes it as its destruction begins.
struct Delivery {
  std::mutex mutex;
  QCoreApplication *application = nullptr;
};

// Never destroyed: a thread still running at exit may take the lock after static destruction.
Delivery &delivery() {
  static auto *shared = new Delivery;
  return *shared;
}

void closeDelivery() {
  Delivery &shared = delivery();
  const std::lock_guard lock(shared.mutex);
  shared.application = nullptr;
}

// Called on the UI thread before a thread starts, so the application is known to be alive.
void openDelivery() {
  Delivery &shared = delivery();
  const std::lock_guard lock(shared.mutex);
  if (shared.application != QCoreApplication::instance()) {
    shared.application = QCoreApplication::instance();
    qAddPostRoutine(closeDelivery);
  }
}

// Delivers `answer` to `done` as a step of its own on the UI event loop, unless `context` is
// gone by then or the application is being destroyed.
void answerOnUiThread(QPointer<QObject> context, UrlOpener::Done done, OpenerAnswer answer) {
  Delivery &shared = delivery();
  const std::lock_guard lock(shared.mutex);
  if (shared.application == nullptr) {
    return;
  }
  // Posted to the application object, which lives on the UI thread; `context` is checked there,
  // where it may be destroyed, not on the thread that answers.
  QMetaObject::invokeMethod(
      shared.application,
      [context = std::move(context), done = std::move(done), answer = std::move(answer)] {
        if (!context.isNull()) {
          guarded([&] { done(answer); });
        }
      },
      Qt::QueuedConnection);
}

} // namespace

void runInBackground(QObject &context, UrlOpener::Done done, std::function<OpenerAnswer()> work) {
  openDelivery();
  std::thread([guard = QPointer<QObject>(&context), done = std::move(done),
               work = std::move(work)]() mutable {
    OpenerAnswer answer;
    try {
      answer = work();
    } catch (...) {
      answer = OpenerAnswer{false, std::current_exception(), std::nullopt};
    }
    answerOnUiThread(std::move(guard), std::move(done), std::move(answer));
  }).detach();
}

} // namespace vostrel
