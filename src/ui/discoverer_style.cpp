// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/discoverer_style.hpp"

#include "ui/theme.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace vostrel {

namespace {

constexpr int kButtonHeight = 40;
constexpr int kButtonMinWidth = 88;
constexpr int kButtonPadding = 20;
constexpr qreal kButtonRadius = 4.0;

constexpr int kTickTarget = 40;
constexpr int kTickBox = 18;
constexpr qreal kTickBoxRadius = 2.5;
constexpr qreal kTickBoxEdge = 2.0;
constexpr qreal kTickWidth = 2.2;

constexpr qreal kFrameWidth = 0.5;
constexpr qreal kFrameRadius = 8.0;
// Far enough in that the square corners of the content clear the rounded ones.
constexpr int kFrameInset = 3;

constexpr int kTitleHeight = 40;
constexpr int kCursorOutline = 2;

constexpr int kScrollBarExtent = 12;
constexpr int kScrollHandleMin = 32;
constexpr int kScrollHandleMargin = 2;
constexpr qreal kScrollHandleRadius = 4.0;

QFont boldFont(const QWidget *widget) {
  QFont bold = widget != nullptr ? widget->font() : QApplication::font();
  bold.setWeight(QFont::DemiBold);
  return bold;
}

// The rounded box around the table; QLabel and the scroll areas are frames too, but not this.
bool isPlainFrame(const QWidget *widget) {
  return widget != nullptr && widget->metaObject() == &QFrame::staticMetaObject;
}

bool isLabelFreeCheckBox(const QStyleOption *option) {
  const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
  return button != nullptr && button->text.isEmpty() && button->icon.isNull();
}

} // namespace

DiscovererStyle::DiscovererStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

DiscovererStyle &DiscovererStyle::shared() {
  static QPointer<DiscovererStyle> style;
  if (style.isNull()) {
    style = new DiscovererStyle;
    style->setParent(QCoreApplication::instance());
  }
  return *style;
}

void DiscovererStyle::applyTo(QWidget &root) {
  root.setPalette(standardPalette());
  root.setStyle(this);
  for (QWidget *child : root.findChildren<QWidget *>()) {
    // Windows inside the page (menus, dialogs) keep the desktop's look.
    if (!child->isWindow()) {
      child->setStyle(this);
    }
  }
}

QColor DiscovererStyle::tickBoxFill(State state) {
  return state.testFlag(State_On) ? theme::kAccent : theme::kPage;
}

QPalette DiscovererStyle::standardPalette() const {
  QPalette colours = QProxyStyle::standardPalette();
  colours.setColor(QPalette::Window, theme::kPage);
  colours.setColor(QPalette::Base, theme::kPage);
  colours.setColor(QPalette::AlternateBase, theme::kPage);
  colours.setColor(QPalette::WindowText, theme::kText);
  colours.setColor(QPalette::Text, theme::kText);
  // Push buttons are the raised "Refresh" button: accent with a white label.
  colours.setColor(QPalette::Button, theme::kAccent);
  colours.setColor(QPalette::ButtonText, theme::kOnAccent);
  return colours;
}

void DiscovererStyle::polish(QWidget *widget) {
  QProxyStyle::polish(widget);
  if (qobject_cast<QAbstractButton *>(widget) != nullptr) {
    widget->setAttribute(Qt::WA_Hover);
    widget->setCursor(Qt::PointingHandCursor);
  }
}

void DiscovererStyle::unpolish(QWidget *widget) {
  if (qobject_cast<QAbstractButton *>(widget) != nullptr) {
    widget->unsetCursor();
  }
  QProxyStyle::unpolish(widget);
}

int DiscovererStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                 const QWidget *widget) const {
  switch (metric) {
  case PM_ButtonShiftHorizontal:
  case PM_ButtonShiftVertical:
    return 0;
  case PM_IndicatorWidth:
  case PM_IndicatorHeight:
    return kTickBox;
  case PM_DefaultFrameWidth:
    return isPlainFrame(widget) ? kFrameInset : QProxyStyle::pixelMetric(metric, option, widget);
  case PM_ScrollBarExtent:
    return kScrollBarExtent;
  case PM_ScrollBarSliderMin:
    return kScrollHandleMin;
  default:
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QSize DiscovererStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                        const QSize &contentsSize, const QWidget *widget) const {
  switch (type) {
  case CT_PushButton:
    if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
      const int textWidth = QFontMetrics(boldFont(widget)).horizontalAdvance(button->text);
      return {std::max(kButtonMinWidth, textWidth + 2 * kButtonPadding), kButtonHeight};
    }
    break;
  case CT_CheckBox:
    if (isLabelFreeCheckBox(option)) {
      // A finger-sized target around the small box.
      return {kTickTarget, kTickTarget};
    }
    break;
  case CT_HeaderSection:
    if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
      const int textWidth = QFontMetrics(boldFont(widget)).horizontalAdvance(header->text);
      return {textWidth + 2 * kCellPadding, kTitleHeight};
    }
    break;
  default:
    break;
  }
  return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect DiscovererStyle::subElementRect(SubElement element, const QStyleOption *option,
                                      const QWidget *widget) const {
  switch (element) {
  case SE_CheckBoxIndicator:
    if (isLabelFreeCheckBox(option)) {
      return alignedRect(option->direction, Qt::AlignCenter, QSize(kTickBox, kTickBox),
                         option->rect);
    }
    break;
  case SE_CheckBoxClickRect:
  case SE_CheckBoxFocusRect:
    if (isLabelFreeCheckBox(option)) {
      return option->rect;
    }
    break;
  case SE_CheckBoxContents:
    if (isLabelFreeCheckBox(option)) {
      return {};
    }
    break;
  case SE_ItemViewItemText:
    return option->rect.adjusted(kCellPadding, 0, 0, 0);
  default:
    break;
  }
  return QProxyStyle::subElementRect(element, option, widget);
}

QRect DiscovererStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                      SubControl subControl, const QWidget *widget) const {
  if (control == CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider *>(option)) {
    return scrollBarPart(option, subControl);
  }
  return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect DiscovererStyle::scrollBarPart(const QStyleOptionComplex *option, SubControl part) const {
  // A groove with a handle and nothing else: no arrow buttons.
  const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
  const QRect whole = bar->rect;
  const bool horizontal = bar->orientation == Qt::Horizontal;
  const int length = horizontal ? whole.width() : whole.height();
  int handle = length;
  if (bar->maximum > bar->minimum) {
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    const qint64 page = std::max(0, bar->pageStep);
    handle = static_cast<int>(page * length / (range + page));
    handle = std::clamp(handle, std::min(kScrollHandleMin, length), length);
  }
  const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                            length - handle, bar->upsideDown);
  const auto span = [&](int from, int size) {
    return horizontal ? QRect(whole.left() + from, whole.top(), size, whole.height())
                      : QRect(whole.left(), whole.top() + from, whole.width(), size);
  };
  QRect result;
  switch (part) {
  case SC_ScrollBarGroove:
    result = whole;
    break;
  case SC_ScrollBarSlider:
    result = span(start, handle);
    break;
  case SC_ScrollBarSubPage:
    result = span(0, start);
    break;
  case SC_ScrollBarAddPage:
    result = span(start + handle, length - start - handle);
    break;
  default:
    return {};
  }
  return visualRect(bar->direction, whole, result);
}

void DiscovererStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const {
  switch (element) {
  case PE_IndicatorCheckBox:
    drawTickBox(option, painter);
    return;
  case PE_Frame:
    if (isPlainFrame(widget)) {
      drawFrame(option, painter);
      return;
    }
    break;
  case PE_PanelItemViewItem:
    drawCellPanel(option, painter);
    return;
  default:
    break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void DiscovererStyle::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
  switch (element) {
  case CE_PushButton:
  case CE_PushButtonBevel:
    drawPushButton(option, painter, widget);
    return;
  case CE_CheckBox:
    if (isLabelFreeCheckBox(option)) {
      drawCheckBox(option, painter, widget);
      return;
    }
    break;
  case CE_Header:
  case CE_HeaderSection:
  case CE_HeaderLabel:
    drawHeader(option, painter, widget);
    return;
  case CE_HeaderEmptyArea:
    painter->fillRect(option->rect, option->palette.base());
    return;
  case CE_ItemViewItem:
    drawCell(option, painter, widget);
    return;
  default:
    break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void DiscovererStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const {
  if (control == CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider *>(option)) {
    drawScrollBar(option, painter);
    return;
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void DiscovererStyle::drawPushButton(const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const {
  // Raised by its colour alone: a flat accent body that lifts a shade under the pointer and
  // sinks one while pressed, without a shadow.
  const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QColor fill = option->palette.color(QPalette::Button);
  if (option->state & (State_Sunken | State_On)) {
    fill = fill.darker(115);
  } else if (option->state & State_MouseOver) {
    fill = fill.lighter(108);
  }
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawRoundedRect(QRectF(option->rect), kButtonRadius, kButtonRadius);

  if (option->state & State_HasFocus) {
    // Keyboard focus: a white inner ring, so the button keeps its colour.
    painter->setPen(QPen(QColor(255, 255, 255, 170), 1.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(2.5, 2.5, -2.5, -2.5), kButtonRadius - 1,
                             kButtonRadius - 1);
  }
  if (button != nullptr) {
    painter->setFont(boldFont(widget));
    drawItemText(painter, option->rect, Qt::AlignCenter | Qt::TextShowMnemonic, option->palette,
                 option->state.testFlag(State_Enabled), button->text, QPalette::ButtonText);
  }
  painter->restore();
}

void DiscovererStyle::drawCheckBox(const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const {
  // A soft halo shows hover, keyboard focus and the press without adding colour.
  const bool focused = option->state.testFlag(State_HasFocus);
  const bool hovered = option->state.testFlag(State_MouseOver);
  const bool down = option->state.testFlag(State_Sunken);
  if (focused || hovered || down) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, down ? 38 : focused ? 30 : 18));
    painter->drawEllipse(QRectF(option->rect).adjusted(1, 1, -1, -1));
    painter->restore();
  }
  QStyleOptionButton box = *qstyleoption_cast<const QStyleOptionButton *>(option);
  box.rect = subElementRect(SE_CheckBoxIndicator, option, widget);
  proxy()->drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
}

void DiscovererStyle::drawTickBox(const QStyleOption *option, QPainter *painter) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRectF box(option->rect);
  const QColor fill = tickBoxFill(option->state);
  if (option->state & (State_On | State_NoChange)) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->state.testFlag(State_On) ? fill : theme::kSecondaryText);
    painter->drawRoundedRect(box, kTickBoxRadius, kTickBoxRadius);
    const qreal size = box.width();
    QPainterPath mark;
    if (option->state.testFlag(State_On)) {
      mark.moveTo(box.left() + size * 0.22, box.top() + size * 0.52);
      mark.lineTo(box.left() + size * 0.42, box.top() + size * 0.72);
      mark.lineTo(box.left() + size * 0.79, box.top() + size * 0.30);
    } else {
      mark.moveTo(box.left() + size * 0.25, box.center().y());
      mark.lineTo(box.right() - size * 0.25, box.center().y());
    }
    painter->setPen(
        QPen(theme::kOnAccent, kTickWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(mark);
  } else {
    painter->setPen(QPen(theme::kSecondaryText, kTickBoxEdge));
    painter->setBrush(fill);
    const qreal half = kTickBoxEdge / 2;
    painter->drawRoundedRect(box.adjusted(half, half, -half, -half), kTickBoxRadius,
                             kTickBoxRadius);
  }
  painter->restore();
}

void DiscovererStyle::drawFrame(const QStyleOption *option, QPainter *painter) const {
  // Qt frames come in whole pixels, so the half-pixel line is an antialiased path.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const qreal half = kFrameWidth / 2;
  QPainterPath frame;
  frame.addRoundedRect(QRectF(option->rect).adjusted(half, half, -half, -half), kFrameRadius,
                       kFrameRadius);
  painter->fillPath(frame, option->palette.base());
  painter->setPen(QPen(theme::kFrame, kFrameWidth));
  painter->drawPath(frame);
  painter->restore();
}

void DiscovererStyle::drawHeader(const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const {
  // Column titles are plain bold labels over a divider: nothing suggests a click or a sort.
  const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
  const QRect box = option->rect;
  painter->save();
  painter->fillRect(box, option->palette.base());
  painter->setPen(theme::kDivider);
  painter->drawLine(box.bottomLeft(), box.bottomRight());
  if (header != nullptr) {
    painter->setFont(boldFont(widget));
    drawItemText(painter, box.adjusted(kCellPadding, 0, 0, 0),
                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, option->palette, true,
                 header->text, QPalette::Text);
  }
  painter->restore();
}

void DiscovererStyle::drawCellPanel(const QStyleOption *option, QPainter *painter) const {
  // Never the selected look: white, a tint under the pointer, and for the keyboard's row cursor
  // an outline around the whole row, drawn cell by cell.
  const QRect box = option->rect;
  painter->fillRect(box, option->state.testFlag(State_MouseOver) ? theme::kHoverTint
                                                                 : option->palette.base().color());
  painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), theme::kDivider);

  const auto *cell = qstyleoption_cast<const QStyleOptionViewItem *>(option);
  if (cell == nullptr || !option->state.testFlag(State_HasFocus)) {
    return;
  }
  const QColor outline = theme::kSecondaryText;
  painter->fillRect(QRect(box.left(), box.top(), box.width(), kCursorOutline), outline);
  painter->fillRect(
      QRect(box.left(), box.bottom() + 1 - kCursorOutline, box.width(), kCursorOutline), outline);
  const auto position = cell->viewItemPosition;
  using Position = QStyleOptionViewItem::ViewItemPosition;
  if (position == Position::Beginning || position == Position::OnlyOne ||
      position == Position::Invalid) {
    painter->fillRect(QRect(box.left(), box.top(), kCursorOutline, box.height()), outline);
  }
  if (position == Position::End || position == Position::OnlyOne || position == Position::Invalid) {
    painter->fillRect(
        QRect(box.right() + 1 - kCursorOutline, box.top(), kCursorOutline, box.height()), outline);
  }
}

void DiscovererStyle::drawCell(const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const {
  const auto *cell = qstyleoption_cast<const QStyleOptionViewItem *>(option);
  proxy()->drawPrimitive(PE_PanelItemViewItem, option, painter, widget);
  if (cell == nullptr) {
    return;
  }
  painter->save();
  painter->setFont(cell->font);
  drawItemText(painter, subElementRect(SE_ItemViewItemText, option, widget),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, option->palette, true,
               cell->text, QPalette::Text);
  painter->restore();
}

void DiscovererStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter) const {
  // Slim and quiet: a rounded handle on the page colour, darker under the pointer or dragged.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillRect(option->rect, option->palette.base());
  const bool active = option->activeSubControls.testFlag(SC_ScrollBarSlider) &&
                      (option->state & (State_MouseOver | State_Sunken));
  const QRect handle = scrollBarPart(option, SC_ScrollBarSlider)
                           .adjusted(kScrollHandleMargin, kScrollHandleMargin, -kScrollHandleMargin,
                                     -kScrollHandleMargin);
  if (handle.isValid()) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? theme::kScrollHandleActive : theme::kScrollHandle);
    painter->drawRoundedRect(QRectF(handle), kScrollHandleRadius, kScrollHandleRadius);
  }
  painter->restore();
}

} // namespace vostrel
