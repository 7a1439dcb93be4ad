// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vostrel {

// How one URL will be opened, as canOpen found it; open follows it without asking again.
struct UrlLaunch {
  QUrl url;
  // The program that opens the URL and its arguments (the URL among them) where this program
  // starts it; empty where the platform's own service takes the URL.
  QString program;
  QStringList arguments;
};

// One answer of the URL opener: yes or no, or the opener's own failure in `error`.
struct OpenerAnswer {
  bool value = false;
  std::exception_ptr error;
  // canOpen's way to open the URL, present when `value` is true; what open takes.
  std::optional<UrlLaunch> launch;
};

// The platform's URL opener. Both operations return at once and answer later, at most once, as a
// step of its own on the event loop of `context`'s thread. An answer is dropped, never delivered
// late, when `context` or the opener has been destroyed before it.
class UrlOpener {
public:
  using Done = std::function<void(OpenerAnswer answer)>;

  virtual ~UrlOpener() = default;

  // Whether the platform has a handler that will open `url`, and how it will be started.
  virtual void canOpen(const QUrl &url, QObject &context, Done done) = 0;
  // Hands the URL to the handler that canOpen found, in its default mode; true when handed over.
  virtual void open(const UrlLaunch &launch, QObject &context, Done done) = 0;
};

// Delivers `answer` to `done` as a step of its own on `context`'s event loop, unless `context` is
// destroyed first; what `done` throws goes to the report of unhandled errors.
void answerLater(QObject &context, UrlOpener::Done done, OpenerAnswer answer);

} // namespace vostrel
