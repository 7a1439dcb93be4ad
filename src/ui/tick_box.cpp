#include "ui/tick_box.hpp"

#include "ui/theme.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace vostrel {

namespace {

constexpr int kTarget = 40;
constexpr qreal kBox = 18.0;
constexpr qreal kBoxRadius = 2.5;
constexpr qreal kEdge = 2.0;
constexpr qreal kTickWidth = 2.2;

} // namespace

TickBox::TickBox(QWidget *parent) : QCheckBox(parent) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  // Reached with Tab; a click does not pull the focus away from the port field.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor TickBox::fillFor(QStyle::State state) {
  return state.testFlag(QStyle::State_On) ? theme::kAccent : theme::kPage;
}

QSize TickBox::sizeHint() const {
  return {kTarget, kTarget};
}

bool TickBox::hitButton(const QPoint &position) const {
  return rect().contains(position);
}

void TickBox::paintEvent(QPaintEvent *) {
  QStyleOptionButton option;
  initStyleOption(&option);

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  // A soft halo shows hover and keyboard focus without adding colour.
  const bool focused = option.state.testFlag(QStyle::State_HasFocus) && hasFocus();
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  if (focused || hovered || isDown()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, isDown() ? 38 : focused ? 30 : 18));
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

  const QRectF box(QRectF(rect()).center() - QPointF(kBox / 2, kBox / 2), QSizeF(kBox, kBox));
  const bool ticked = option.state.testFlag(QStyle::State_On);
  if (ticked) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillFor(option.state));
    painter.drawRoundedRect(box, kBoxRadius, kBoxRadius);

    QPainterPath tick;
    tick.moveTo(box.left() + kBox * 0.22, box.top() + kBox * 0.52);
    tick.lineTo(box.left() + kBox * 0.42, box.top() + kBox * 0.72);
    tick.lineTo(box.left() + kBox * 0.79, box.top() + kBox * 0.30);
    painter.setPen(QPen(theme::kOnAccent, kTickWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  } else {
    painter.setPen(QPen(theme::kSecondaryText, kEdge));
    painter.setBrush(fillFor(option.state));
    painter.drawRoundedRect(box.adjusted(kEdge / 2, kEdge / 2, -kEdge / 2, -kEdge / 2), kBoxRadius,
                            kBoxRadius);
  }
}

} // namespace vostrel
