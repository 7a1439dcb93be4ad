#include "ui/url_opener.hpp"

#include "discovery/unhandled_error.hpp"

#include <QCoreApplication>
#include <QMetaObject>

namespace vostrel {

void answerOnUiThread(QPointer<QObject> context, UrlOpener::Done done, OpenerAnswer answer) {
  // Posted to the application object, which lives on the UI thread; `context` is checked there,
  // where it may be destroyed, not on the thread that answers.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [context = std::move(context), done = std::move(done), answer = std::move(answer)] {
        if (!context.isNull()) {
          guarded([&] { done(answer); });
        }
      },
      Qt::QueuedConnection);
}

} // namespace vostrel
