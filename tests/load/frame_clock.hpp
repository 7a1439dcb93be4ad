// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "sample_stats.hpp"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class QWidget;

namespace vostrel::bench {

// One drawn frame of a top-level window: from the start of the event that drew it (an update
// request or an expose) to the end of that event, when the backing store has been flushed.
struct Frame {
  Clock::time_point start;
  Clock::time_point end;
  // Whether a watched widget painted in this frame.
  bool watchedPainted = false;
};

// Times the frames of one top-level window and notes which of them painted the watched widgets.
class FrameClock : public QObject {
  Q_OBJECT
public:
  // `window` must be shown (so it has its native window) before the first frame counts.
  explicit FrameClock(QWidget &window, QObject *parent = nullptr);

  void watch(QWidget &widget);
  [[nodiscard]] const std::vector<Frame> &frames() const noexcept { return frames_; }
  // The first frame that ended after `after` and painted a watched widget.
  [[nodiscard]] std::optional<Frame> firstWatchedFrameAfter(Clock::time_point after) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void attachNativeWindow();

  QPointer<QWidget> window_;
  QPointer<QObject> nativeWindow_;
  std::vector<QPointer<QWidget>> watched_;
  std::vector<Frame> frames_;
  bool inFrame_ = false;
  bool watchedPainted_ = false;
};

} // namespace vostrel::bench
