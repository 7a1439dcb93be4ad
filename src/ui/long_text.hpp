// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStringView>

#include <array>

namespace vostrel {

// Measures and places long single-line texts without shaping them whole. Devices may send up to
// 64 KiB in one cell; shaping that much text for every width check or repaint stalls the window
// for tens of milliseconds. Short texts are measured exactly; long ones by adding per-character
// advances, which differs from shaping only by kerning.
class LongText {
public:
  // Texts up to this many characters are shaped as usual.
  static constexpr qsizetype kShapedLength = 256;

  explicit LongText(const QFont &font);

  [[nodiscard]] int width(QStringView text) const;

  // The part of `text` that covers [left, right) in pixels from the text's start, and the offset
  // in pixels at which that part begins.
  struct Span {
    qsizetype start;
    qsizetype length;
    int offset;
  };
  [[nodiscard]] Span visibleSpan(QStringView text, int left, int right) const;

private:
  [[nodiscard]] qreal advance(QChar character) const;

  QFontMetrics metrics_;
  QFontMetricsF exactMetrics_;
  std::array<qreal, 256> latin1Advances_{};
};

} // namespace vostrel
