// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/window_caption.hpp"

#include "discovery/discover_page_state.hpp"

#include <QAbstractItemModel>

namespace vostrel {

QString applicationTitle() {
  return QStringLiteral("Vostrel Network Discoverer");
}

WindowCaption::WindowCaption(const QAbstractItemModel &devices, const DiscoverPageState &state,
                             QObject *parent, std::chrono::milliseconds answerWait)
    : QObject(parent), devices_(devices), text_(applicationTitle()) {
  answerWait_.setObjectName(QStringLiteral("answerWait"));
  answerWait_.setSingleShot(true);
  answerWait_.setInterval(answerWait);
  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&answerWait_, &QTimer::timeout, this, &WindowCaption::answerWaitEnded);
  connect(&pending_, &QTimer::timeout, this, &WindowCaption::update);
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(&devices, signal, this, &WindowCaption::listChanged);
  }
  connect(&devices, &QAbstractItemModel::modelReset, this, &WindowCaption::listChanged);
  connect(&state, &DiscoverPageState::deviceListFull, this, &WindowCaption::markListFull);
  connect(&state, &DiscoverPageState::devicesCleared, this, &WindowCaption::requestStarted);
  connect(&state, &DiscoverPageState::requestSent, this, &WindowCaption::requestSent);
  connect(&state, &DiscoverPageState::requestNotSent, this, &WindowCaption::requestNotSent);
}

void WindowCaption::requestStarted() {
  unanswered_ = false;
  notSent_ = false;
  answerWait_.stop();
  schedule();
}

void WindowCaption::requestSent(std::int64_t port) {
  port_ = port;
  unanswered_ = false;
  notSent_ = false;
  answerWait_.start();
  schedule();
}

void WindowCaption::requestNotSent(std::int64_t port) {
  port_ = port;
  unanswered_ = false;
  notSent_ = true;
  answerWait_.stop();
  schedule();
}

void WindowCaption::markListFull() {
  listFull_ = true;
  schedule();
}

void WindowCaption::answerWaitEnded() {
  unanswered_ = devices_.rowCount() == 0;
  schedule();
}

void WindowCaption::listChanged() {
  if (devices_.rowCount() == 0) {
    listFull_ = false;
  }
  schedule();
}

void WindowCaption::schedule() {
  if (!pending_.isActive()) {
    pending_.start();
  }
}

void WindowCaption::update() {
  QString text = applicationTitle();
  const int rows = devices_.rowCount();
  if (rows > 0) {
    text += rows == 1 ? QStringLiteral(" \u2014 1 device")
                      : QStringLiteral(" \u2014 %1 devices").arg(rows);
    if (listFull_) {
      text += QStringLiteral(" \u2014 list full");
    }
  } else if (notSent_) {
    text += QStringLiteral(" \u2014 no request sent to port %1 (the console says why)").arg(port_);
  } else if (unanswered_) {
    text += QStringLiteral(" \u2014 no answer on port %1 (F1 for help)").arg(port_);
  }
  if (text != text_) {
    text_ = text;
    Q_EMIT changed(text_);
  }
}

} // namespace vostrel
