#include "ui/url_opener.hpp"

#include "ui/device_url.hpp"

#include <QPointer>
#include <QThreadPool>

#include <CoreServices/CoreServices.h>

#include <utility>

namespace vostrel {

namespace {

// Launch Services may wait on other processes, so it is asked on a pool thread; the answer comes
// back to the UI thread, where `context` is checked before anything is called.
template <typename Work> void runInBackground(QObject &context, UrlOpener::Done done, Work work) {
  QPointer<QObject> guard(&context);
  QThreadPool::globalInstance()->start(
      [guard = std::move(guard), done = std::move(done), work = std::move(work)]() mutable {
        OpenerAnswer answer;
        try {
          answer.value = work();
        } catch (...) {
          answer.error = std::current_exception();
        }
        answerOnUiThread(std::move(guard), std::move(done), std::move(answer));
      });
}

class CfUrl {
public:
  explicit CfUrl(const QUrl &url) : url_(url.toCFURL()) {}
  ~CfUrl() {
    if (url_ != nullptr) {
      CFRelease(url_);
    }
  }
  CfUrl(const CfUrl &) = delete;
  CfUrl &operator=(const CfUrl &) = delete;
  [[nodiscard]] CFURLRef get() const { return url_; }

private:
  CFURLRef url_;
};

class MacUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &url, QObject &context, Done done) override {
    runInBackground(context, std::move(done), [url] {
      const CfUrl target(url);
      CFURLRef application = LSCopyDefaultApplicationURLForURL(target.get(), kLSRolesAll, nullptr);
      if (application == nullptr) {
        return false;
      }
      CFRelease(application);
      return true;
    });
  }

  void open(const QUrl &url, QObject &context, Done done) override {
    runInBackground(context, std::move(done), [url] {
      const CfUrl target(url);
      return LSOpenCFURLRef(target.get(), nullptr) == noErr;
    });
  }
};

} // namespace

std::unique_ptr<UrlOpener> createPlatformUrlOpener() {
  return std::make_unique<MacUrlOpener>();
}

} // namespace vostrel
