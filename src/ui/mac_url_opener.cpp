// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/blocking_calls.hpp"
#include "ui/url_opener.hpp"

#include <CoreServices/CoreServices.h>

#include <optional>
#include <utility>

namespace vostrel {

namespace {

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

// Launch Services may wait on other processes, so it is asked off the UI thread.
class MacUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &url, QObject &context, Done done) override {
    calls_.run(context, std::move(done), [url] {
      const CfUrl target(url);
      CFURLRef application = LSCopyDefaultApplicationURLForURL(target.get(), kLSRolesAll, nullptr);
      if (application == nullptr) {
        return OpenerAnswer{false, {}, std::nullopt};
      }
      CFRelease(application);
      return OpenerAnswer{true, {}, UrlLaunch{url, {}, {}}};
    });
  }

  void open(const UrlLaunch &launch, QObject &context, Done done) override {
    calls_.run(context, std::move(done), [url = launch.url] {
      const CfUrl target(url);
      return OpenerAnswer{LSOpenCFURLRef(target.get(), nullptr) == noErr, {}, std::nullopt};
    });
  }

private:
  BlockingCalls calls_;
};

} // namespace

std::unique_ptr<UrlOpener> createPlatformUrlOpener() {
  return std::make_unique<MacUrlOpener>();
}

} // namespace vostrel
