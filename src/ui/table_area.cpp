#include "ui/table_area.hpp"

#include "ui/theme.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vostrel {

namespace {

constexpr int kHeight = 550;
constexpr qreal kFrameWidth = 0.5;
constexpr qreal kCornerRadius = 8.0;
// Far enough in that the square corners of the content clear the rounded ones.
constexpr int kInset = 3;

} // namespace

TableArea::TableArea(QWidget *content, QWidget *parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(kInset, kInset, kInset, kInset);
  layout->setSpacing(0);
  layout->addWidget(content);
}

QColor TableArea::frameColor() {
  return theme::kFrame;
}

qreal TableArea::frameWidth() {
  return kFrameWidth;
}

qreal TableArea::cornerRadius() {
  return kCornerRadius;
}

void TableArea::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box =
      QRectF(rect()).adjusted(kFrameWidth / 2, kFrameWidth / 2, -kFrameWidth / 2, -kFrameWidth / 2);
  QPainterPath frame;
  frame.addRoundedRect(box, kCornerRadius, kCornerRadius);
  painter.fillPath(frame, theme::kPage);
  painter.setPen(QPen(frameColor(), kFrameWidth));
  painter.drawPath(frame);
}

} // namespace vostrel
