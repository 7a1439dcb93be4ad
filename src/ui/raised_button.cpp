#include "ui/raised_button.hpp"

#include "ui/theme.hpp"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vostrel {

namespace {

constexpr int kHeight = 40;
constexpr int kMinWidth = 88;
constexpr int kHorizontalPadding = 20;
constexpr qreal kCornerRadius = 4.0;

} // namespace

RaisedButton::RaisedButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  // Reached with Tab; a click does not pull the focus away from the port field.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QFont labelFont = font();
  labelFont.setWeight(QFont::DemiBold);
  setFont(labelFont);
}

QSize RaisedButton::sizeHint() const {
  const int textWidth = fontMetrics().horizontalAdvance(text());
  return {std::max(kMinWidth, textWidth + 2 * kHorizontalPadding), kHeight};
}

void RaisedButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  QColor fill = theme::kAccent;
  if (isDown()) {
    fill = fill.darker(115);
  } else if (underMouse()) {
    fill = fill.lighter(108);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);

  if (hasFocus()) {
    // Keyboard focus: a white inner ring, so the button keeps its colour.
    painter.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), kCornerRadius - 1,
                            kCornerRadius - 1);
  }

  painter.setPen(theme::kOnAccent);
  painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace vostrel
