// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "frame_clock.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vostrel::bench {

FrameClock::FrameClock(QWidget &window, QObject *parent) : QObject(parent), window_(&window) {
  window.installEventFilter(this);
  attachNativeWindow();
}

void FrameClock::attachNativeWindow() {
  if (nativeWindow_ || !window_) {
    return;
  }
  if (QWindow *native = window_->windowHandle()) {
    nativeWindow_ = native;
    native->installEventFilter(this);
  }
}

void FrameClock::watch(QWidget &widget) {
  watched_.emplace_back(&widget);
  widget.installEventFilter(this);
}

std::optional<Frame> FrameClock::firstWatchedFrameAfter(Clock::time_point after) const {
  const auto found = std::find_if(frames_.begin(), frames_.end(), [after](const Frame &frame) {
    return frame.watchedPainted && frame.end > after;
  });
  if (found == frames_.end()) {
    return std::nullopt;
  }
  return *found;
}

bool FrameClock::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Paint) {
    if (inFrame_ && std::any_of(watched_.begin(), watched_.end(),
                                [watched](const QPointer<QWidget> &w) { return w == watched; })) {
      watchedPainted_ = true;
    }
    return false;
  }
  if (type == QEvent::Show || type == QEvent::WinIdChange) {
    attachNativeWindow();
    return false;
  }
  const bool drawsFrame = (type == QEvent::UpdateRequest &&
                           (watched == window_.data() || watched == nativeWindow_.data())) ||
                          (type == QEvent::Expose && watched == nativeWindow_.data());
  if (!drawsFrame || inFrame_) {
    return false;
  }
  // The event is delivered from here so that its end, when the frame has been flushed, can be
  // timed; the nested delivery passes this filter because a frame is in progress.
  inFrame_ = true;
  watchedPainted_ = false;
  const Clock::time_point start = Clock::now();
  QCoreApplication::sendEvent(watched, event);
  frames_.push_back(Frame{start, Clock::now(), watchedPainted_});
  inFrame_ = false;
  return true;
}

} // namespace vostrel::bench
