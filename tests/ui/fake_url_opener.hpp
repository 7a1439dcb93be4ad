// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/device_url.hpp"
#include "ui/url_opener.hpp"

#include <QObject>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

namespace vostrel::test {

// Records what the page asks of the opener and answers on the next turn of the event loop, as
// the platform's opener does; what it answers is set by the test.
class FakeUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &url, QObject &context, Done done) override {
    asked.append(urlText(url));
    std::optional<UrlLaunch> launch;
    if (canOpenAnswer) {
      launch = UrlLaunch{url, {}, {}};
    }
    answerLater(context, std::move(done), OpenerAnswer{canOpenAnswer, canOpenError, launch});
  }

  void open(const UrlLaunch &launch, QObject &context, Done done) override {
    opened.append(urlText(launch.url));
    answerLater(context, std::move(done), OpenerAnswer{openAnswer, {}, std::nullopt});
  }

  bool canOpenAnswer = true;
  std::exception_ptr canOpenError;
  bool openAnswer = true;
  QStringList asked;
  QStringList opened;
};

} // namespace vostrel::test
