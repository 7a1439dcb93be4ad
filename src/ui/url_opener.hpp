#pragma once

#include <QPointer>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>

class QObject;

namespace vostrel {

// One answer of the URL opener: yes or no, or the opener's own failure in `error`.
struct OpenerAnswer {
  bool value = false;
  std::exception_ptr error;
};

// The platform's URL opener. Both operations return at once and answer later, exactly once, on
// the event loop of `context`'s thread; an answer whose `context` has been destroyed is dropped.
class UrlOpener {
public:
  using Done = std::function<void(OpenerAnswer answer)>;

  virtual ~UrlOpener() = default;

  // Whether the platform has a handler that will open `url`.
  virtual void canOpen(const QUrl &url, QObject &context, Done done) = 0;
  // Hands `url` to that handler in its default mode; true when it was handed over.
  virtual void open(const QUrl &url, QObject &context, Done done) = 0;
};

// Delivers `answer` to `done` as a step of its own on the UI event loop, from any thread, unless
// `context` is gone by then. Openers answer through this, so no answer reaches a closed page.
void answerOnUiThread(QPointer<QObject> context, UrlOpener::Done done, OpenerAnswer answer);

// The opener of the platform this program was built for.
[[nodiscard]] std::unique_ptr<UrlOpener> createPlatformUrlOpener();

} // namespace vostrel
