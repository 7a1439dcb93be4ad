// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/url_opener.hpp"

#include "discovery/unhandled_error.hpp"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace vostrel {

void answerLater(QObject &context, UrlOpener::Done done, OpenerAnswer answer) {
  // Queued to `context` itself: Qt drops the call if `context` is destroyed before it runs.
  QMetaObject::invokeMethod(
      &context,
      [done = std::move(done), answer = std::move(answer)] { guarded([&] { done(answer); }); },
      Qt::QueuedConnection);
}

} // namespace vostrel
