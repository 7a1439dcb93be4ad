// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/outlined_field.hpp"

#include "discovery/unhandled_error.hpp"
#include "ui/theme.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace vostrel {

namespace {

constexpr int kDefaultWidth = 95;
constexpr int kDefaultHeight = 40;
constexpr qreal kIdleOutline = 1.0;
constexpr qreal kFocusOutline = 1.5;
constexpr qreal kCornerRadius = 4.0;
constexpr int kTextInset = 12;
// The floating label is drawn smaller, in a gap of this much space on each side.
constexpr qreal kFloatingScale = 0.8;
constexpr qreal kGapPadding = 4.0;
constexpr int kAnimationMs = 150;

qreal mix(qreal from, qreal to, qreal t) {
  return from + (to - from) * t;
}

QFont scaledFont(const QFont &base, qreal factor) {
  QFont scaled = base;
  if (base.pointSizeF() > 0) {
    scaled.setPointSizeF(base.pointSizeF() * factor);
  } else {
    scaled.setPixelSize(std::max(1, qRound(base.pixelSize() * factor)));
  }
  return scaled;
}

} // namespace

OutlinedField::OutlinedField(const QString &labelText, QWidget *parent)
    : QWidget(parent), edit_(new QLineEdit(this)),
      animation_(new QPropertyAnimation(this, "labelPosition", this)), labelText_(labelText) {
  setFocusProxy(edit_);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  edit_->setFrame(false);
  edit_->setAccessibleName(labelText);
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, theme::kText);
  edit_->setPalette(palette);
  edit_->installEventFilter(this);
  setAccessibleName(labelText);

  animation_->setDuration(kAnimationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);

  connect(edit_, &QLineEdit::textEdited, this, [this](const QString &text) {
    guarded([&] {
      moveLabel();
      Q_EMIT textEdited(text);
    });
  });
  connect(edit_, &QLineEdit::returnPressed, this,
          [this] { guarded([&] { Q_EMIT returnPressed(); }); });
  connect(edit_, &QLineEdit::textChanged, this, [this] { guarded([&] { moveLabel(); }); });
  resize(sizeHint());
}

QString OutlinedField::text() const {
  return edit_->text();
}

void OutlinedField::setText(const QString &text) {
  edit_->setText(text);
}

void OutlinedField::setLabelText(const QString &text) {
  labelText_ = text;
  update();
}

void OutlinedField::setLabelPosition(qreal position) {
  labelPosition_ = std::clamp(position, 0.0, 1.0);
  update();
}

bool OutlinedField::isLabelFloating() const {
  return hasFieldFocus() || !edit_->text().isEmpty();
}

void OutlinedField::setAnimated(bool animated) {
  animated_ = animated;
  if (!animated && animation_->state() == QAbstractAnimation::Running) {
    animation_->stop();
    setLabelPosition(isLabelFloating() ? 1.0 : 0.0);
  }
}

bool OutlinedField::hasFieldFocus() const {
  return edit_->hasFocus();
}

QColor OutlinedField::outlineColor() const {
  return hasFieldFocus() ? theme::kAccent : theme::kOutline;
}

qreal OutlinedField::outlineWidth() const {
  return hasFieldFocus() ? kFocusOutline : kIdleOutline;
}

QSize OutlinedField::sizeHint() const {
  return {kDefaultWidth, kDefaultHeight};
}

bool OutlinedField::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    guarded([&] {
      moveLabel();
      update();
    });
  }
  return QWidget::eventFilter(watched, event);
}

void OutlinedField::moveLabel() {
  const qreal target = isLabelFloating() ? 1.0 : 0.0;
  if (!animated_ || !isVisible()) {
    animation_->stop();
    setLabelPosition(target);
    return;
  }
  if (animation_->state() == QAbstractAnimation::Running && animation_->endValue() == target) {
    return;
  }
  animation_->stop();
  animation_->setStartValue(labelPosition_);
  animation_->setEndValue(target);
  animation_->start();
}

QFont OutlinedField::floatingFont() const {
  return scaledFont(font(), kFloatingScale);
}

qreal OutlinedField::outlineTop() const {
  return std::ceil(QFontMetricsF(floatingFont()).height() / 2.0);
}

void OutlinedField::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  const int top = static_cast<int>(outlineTop());
  edit_->setGeometry(rect().adjusted(kTextInset, top + 2, -kTextInset / 2, -2));
}

void OutlinedField::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  const qreal t = labelPosition_;
  const QFont labelFont = scaledFont(font(), mix(1.0, kFloatingScale, t));
  const QFontMetricsF metrics(labelFont);
  const QString label = metrics.elidedText(labelText_, Qt::ElideRight, width() - 2.0 * kTextInset);

  // The outline starts half a floating label below the top, so the floated label, centred on
  // the outline's top edge, stays inside the widget.
  const qreal top = outlineTop();
  const qreal penWidth = outlineWidth();
  const QRectF frame =
      QRectF(rect()).adjusted(penWidth / 2, top + penWidth / 2, -penWidth / 2, -penWidth / 2);
  QPainterPath outline;
  outline.addRoundedRect(frame, kCornerRadius, kCornerRadius);

  // The floated label sits in a gap of the top edge, opened as it rises.
  if (t > 0.0) {
    const qreal gapWidth = (metrics.horizontalAdvance(label) + 2 * kGapPadding) * t;
    QPainterPath visible;
    visible.addRect(QRectF(rect()).adjusted(-1.0, -1.0, 1.0, 1.0));
    QPainterPath gap;
    gap.addRect(QRectF(kTextInset - kGapPadding, top - 1.0, gapWidth, penWidth + 2.0));
    painter.setClipPath(visible.subtracted(gap));
  }
  painter.setPen(QPen(outlineColor(), penWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.setClipping(false);

  const qreal restingCentre = (top + height()) / 2.0;
  const qreal centre = mix(restingCentre, top, t);
  painter.setFont(labelFont);
  painter.setPen(theme::kSecondaryText);
  const QRectF labelBox(kTextInset, centre - metrics.height() / 2.0, width() - kTextInset,
                        metrics.height());
  painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace vostrel
