// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>

class QAbstractItemModel;

namespace vostrel {

class DiscoverPageState;

// "Vostrel Network Discoverer": the application's title.
[[nodiscard]] QString applicationTitle();

// The main window's caption, which says what a request brought, since the page itself has no
// status line: the title alone at first and while a request waits for answers; then the number
// of devices listed (and that the list is full, when it dropped answers); when no device has
// answered a request within `answerWait`, that the port got no answer; or, when a request was due
// but none went out, that none was sent. It follows `state`'s requests and the rows of `devices`,
// the table of `state`'s list, and is worked out once per turn of the event loop, so a burst of
// answers costs one new caption, not one per row.
class WindowCaption : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kAnswerWait{3000};

  WindowCaption(const QAbstractItemModel &devices, const DiscoverPageState &state,
                QObject *parent = nullptr, std::chrono::milliseconds answerWait = kAnswerWait);

  [[nodiscard]] const QString &text() const noexcept { return text_; }

Q_SIGNALS:
  void changed(const QString &text);

private:
  // The list was emptied for a new request: the title alone until it is sent.
  void requestStarted();
  // A request went out to `port`: the wait for answers starts again.
  void requestSent(std::int64_t port);
  void requestNotSent(std::int64_t port);
  void schedule();
  void update();
  void answerWaitEnded();
  void listChanged();
  // The list dropped an answer because it is full; said until the list is emptied.
  void markListFull();

  const QAbstractItemModel &devices_;
  // A child named "answerWait", found in the object tree like any part of the page.
  QTimer answerWait_{this};
  QTimer pending_;
  std::int64_t port_ = 0;
  bool unanswered_ = false;
  bool notSent_ = false;
  bool listFull_ = false;
  QString text_;
};

} // namespace vostrel
