// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/long_text.hpp"

#include <cmath>

namespace vostrel {

LongText::LongText(const QFont &font) : metrics_(font), exactMetrics_(font) {
  // Fractional advances: rounding each character would drift by a pixel every few characters.
  for (int code = 0; code < 256; ++code) {
    latin1Advances_.at(static_cast<std::size_t>(code)) =
        exactMetrics_.horizontalAdvance(QChar(static_cast<char16_t>(code)));
  }
}

qreal LongText::advance(QChar character) const {
  const char16_t code = character.unicode();
  return code < 256 ? latin1Advances_.at(code) : exactMetrics_.horizontalAdvance(character);
}

int LongText::width(QStringView text) const {
  if (text.size() <= kShapedLength) {
    return metrics_.horizontalAdvance(text.toString());
  }
  qreal total = 0;
  for (const QChar character : text) {
    total += advance(character);
  }
  return static_cast<int>(std::ceil(total));
}

LongText::Span LongText::visibleSpan(QStringView text, int left, int right) const {
  if (text.size() <= kShapedLength) {
    return {0, text.size(), 0};
  }
  qsizetype start = 0;
  qreal offset = 0;
  while (start < text.size() && offset + advance(text[start]) <= left) {
    offset += advance(text[start]);
    ++start;
  }
  qsizetype end = start;
  qreal reach = offset;
  while (end < text.size() && reach < right) {
    reach += advance(text[end]);
    ++end;
  }
  return {start, end - start, static_cast<int>(std::floor(offset))};
}

} // namespace vostrel
