#pragma once

#include "ui/device_url.hpp"
#include "ui/url_opener.hpp"

#include <QObject>
#include <QStringList>

#include <exception>
#include <utility>

namespace vostrel::test {

// Records what the page asks of the opener and answers on the next turn of the event loop, as
// the platform's opener does; what it answers is set by the test.
class FakeUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &url, QObject &context, Done done) override {
    asked.append(urlText(url));
    answerLater(context, std::move(done), OpenerAnswer{canOpenAnswer, canOpenError});
  }

  void open(const QUrl &url, QObject &context, Done done) override {
    opened.append(urlText(url));
    answerLater(context, std::move(done), OpenerAnswer{openAnswer, {}});
  }

  bool canOpenAnswer = true;
  std::exception_ptr canOpenError;
  bool openAnswer = true;
  QStringList asked;
  QStringList opened;

private:
  static void answerLater(QObject &context, Done done, OpenerAnswer answer) {
    QMetaObject::invokeMethod(
        &context, [done = std::move(done), answer = std::move(answer)] { done(answer); },
        Qt::QueuedConnection);
  }
};

} // namespace vostrel::test
