// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/url_opener.hpp"

#include <QObject>

#include <functional>
#include <memory>

class QThreadPool;

namespace vostrel {

// Runs an opener's blocking platform calls on threads of its own, off the UI thread, and hands
// each answer to the UI event loop. Calls not yet started end with this object; a call already
// inside the platform cannot be cancelled, and neither destruction nor quitting waits for it
// (its threads are reclaimed once it returns, while the application runs).
class BlockingCalls {
public:
  BlockingCalls();
  ~BlockingCalls();
  BlockingCalls(const BlockingCalls &) = delete;
  BlockingCalls &operator=(const BlockingCalls &) = delete;

  // Runs `call` on a thread of the pool and delivers its answer, or what it threw as the
  // answer's error, to `done` on `context`'s event loop, unless `context` is gone by then.
  void run(QObject &context, UrlOpener::Done done, std::function<OpenerAnswer()> call);

private:
  std::unique_ptr<QThreadPool> pool_;
  // Receives the answers: with it goes every answer not yet delivered.
  QObject receiver_;
};

} // namespace vostrel
