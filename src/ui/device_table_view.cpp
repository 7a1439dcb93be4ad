// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/device_table_view.hpp"

#include "discovery/unhandled_error.hpp"
#include "ui/device_table_model.hpp"
#include "ui/discoverer_style.hpp"

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace vostrel {

namespace {

constexpr int kMarkSize = 12;

// Cells are drawn by the style; this delegate only says which row the pointer and the keyboard
// are on, and hands the style just the visible part of a long text: devices may send 64 KiB in
// one cell, and shaping that much for every repaint would stall the window.
class CellDelegate final : public QStyledItemDelegate {
public:
  explicit CellDelegate(DeviceTableView *view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    QStyleOptionViewItem cell = option;
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (index.row() == view_->hoveredRow()) {
      cell.state |= QStyle::State_MouseOver;
    }
    if (view_->showsCursorOn(index.row())) {
      cell.state |= QStyle::State_HasFocus;
      const int last = index.model()->columnCount() - 1;
      cell.viewItemPosition = index.column() == 0      ? QStyleOptionViewItem::Beginning
                              : index.column() == last ? QStyleOptionViewItem::End
                                                       : QStyleOptionViewItem::Middle;
    }
    QStyle *style = view_->style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, view_);
    const QVariant mark = index.data(Qt::DecorationRole);
    if (mark.canConvert<QIcon>()) {
      // The warning mark sits in the cell's left padding, so it never moves the text.
      const QRect box = option.rect;
      mark.value<QIcon>().paint(painter,
                                QRect(box.left() + (DiscovererStyle::kCellPadding - kMarkSize) / 2,
                                      box.center().y() - kMarkSize / 2, kMarkSize, kMarkSize));
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textBox = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view_);
    // Of a long text only the part inside the repainted area is drawn; the rest is clipped
    // anyway and would cost tens of milliseconds to shape.
    const QRect visible = painter->hasClipping()
                              ? painter->clipBoundingRect().toAlignedRect().intersected(textBox)
                              : textBox;
    const LongText::Span span = view_->longText().visibleSpan(text, visible.left() - textBox.left(),
                                                              visible.right() + 1 - textBox.left());
    painter->save();
    painter->setFont(cell.font);
    style->drawItemText(painter, textBox.adjusted(span.offset, 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.palette, true,
                        QStringView(text).mid(span.start, span.length).toString(), QPalette::Text);
    painter->restore();
  }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &,
                               const QModelIndex &index) const override {
    const int textWidth = view_->longText().width(index.data().toString());
    return {textWidth + 2 * DiscovererStyle::kCellPadding, DeviceTableView::kRowHeight};
  }

private:
  DeviceTableView *view_;
};

bool isPlainKey(const QKeyEvent *event) {
  return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

DeviceTableView::DeviceTableView(DeviceTableModel *model, QWidget *parent)
    : QTableView(parent), model_(model) {
  setModel(model);
  setItemDelegate(new CellDelegate(this));

  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Reached with Tab and by a click, so that the keys go on from a clicked row.
  setFocusPolicy(Qt::StrongFocus);
  setTabKeyNavigation(false);
  setSortingEnabled(false);
  setShowGrid(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  auto *corner = new QWidget(this);
  corner->setAutoFillBackground(true);
  setCornerWidget(corner);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::PointingHandCursor);

  QHeaderView *rows = verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(kRowHeight);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView *titles = horizontalHeader();
  titles->setFixedHeight(kRowHeight);
  titles->setSectionsClickable(false);
  titles->setSortIndicatorShown(false);
  titles->setHighlightSections(false);
  titles->setStretchLastSection(false);
  titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  titles->setSectionResizeMode(QHeaderView::Interactive);
  // The titles are measured by the header's own style, which the page sets after the view is
  // made, so the widths are taken again whenever that style or the header's font changes.
  titles->installEventFilter(this);

  widthTimer_.setSingleShot(true);
  widthTimer_.setInterval(0);
  connect(&widthTimer_, &QTimer::timeout, this, [this] { guarded([&] { applyWidths(); }); });
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &, int first, int last) {
            guarded([&] { measureRows(first, last); });
          });
  connect(
      model, &QAbstractItemModel::dataChanged, this,
      [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
        // Tooltips arriving for every row change no text, so nothing is measured.
        if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) {
          guarded([&] { measureRows(topLeft.row(), bottomRight.row()); });
        }
      });
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    guarded([&] {
      setHoveredRow(-1);
      resetWidths();
    });
  });
  resetWidths();
}

void DeviceTableView::resetWidths() {
  for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
    widths_.at(static_cast<std::size_t>(column)) = horizontalHeader()->sectionSizeHint(column);
  }
  if (model_->rowCount() > 0) {
    measureRows(0, model_->rowCount() - 1);
  }
  // The titles' widths are the floor again, so columns may shrink here and only here.
  for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
    horizontalHeader()->resizeSection(column, widths_.at(static_cast<std::size_t>(column)));
  }
}

const LongText &DeviceTableView::longText() const {
  if (!longText_) {
    longText_ = std::make_unique<LongText>(font());
  }
  return *longText_;
}

void DeviceTableView::measureRows(int first, int last) {
  bool grew = false;
  for (int row = first; row <= last; ++row) {
    for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
      const int needed =
          longText().width(model_->text(row, column)) + 2 * DiscovererStyle::kCellPadding + 1;
      int &width = widths_.at(static_cast<std::size_t>(column));
      if (needed > width) {
        width = needed;
        grew = true;
      }
    }
  }
  if (grew) {
    scheduleWidths();
  }
}

void DeviceTableView::scheduleWidths() {
  if (!widthTimer_.isActive()) {
    widthTimer_.start();
  }
}

void DeviceTableView::applyWidths() {
  QHeaderView *titles = horizontalHeader();
  for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
    const int width = widths_.at(static_cast<std::size_t>(column));
    if (titles->sectionSize(column) < width) {
      titles->resizeSection(column, width);
    }
  }
}

void DeviceTableView::setHoveredRow(int row) {
  if (row == hoveredRow_) {
    return;
  }
  const int previous = std::exchange(hoveredRow_, row);
  updateRow(previous);
  updateRow(row);
}

void DeviceTableView::updateRow(int row) {
  if (row >= 0 && row < model_->rowCount()) {
    viewport()->update(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
  }
}

int DeviceTableView::cursorRow() const {
  return currentIndex().isValid() ? currentIndex().row() : -1;
}

bool DeviceTableView::showsCursorOn(int row) const {
  return cursorShown_ && row >= 0 && row == cursorRow() && hasFocus();
}

void DeviceTableView::setCursorShown(bool shown) {
  if (cursorShown_ != shown) {
    cursorShown_ = shown;
    updateRow(cursorRow());
  }
}

void DeviceTableView::scrollTo(const QModelIndex &index, ScrollHint hint) {
  const int horizontal = horizontalScrollBar()->value();
  QTableView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(horizontal);
}

QModelIndex DeviceTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = model_->rowCount();
  if (rows == 0) {
    return {};
  }
  switch (action) {
  case MoveHome:
    return model_->index(0, 0);
  case MoveEnd:
    return model_->index(rows - 1, 0);
  case MoveUp:
  case MoveDown:
  case MovePageUp:
  case MovePageDown: {
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    return moved.isValid() ? model_->index(moved.row(), 0) : moved;
  }
  default:
    // Columns are not stops of the cursor.
    return currentIndex();
  }
}

void DeviceTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QTableView::currentChanged(current, previous);
  // The outline spans the row, so both whole rows are repainted, not just the two cells.
  updateRow(previous.row());
  updateRow(current.row());
}

void DeviceTableView::keyPressEvent(QKeyEvent *event) {
  setCursorShown(true);
  const int row = cursorRow();
  if (event->matches(QKeySequence::Copy)) {
    if (row >= 0) {
      Q_EMIT rowCopyRequested(row);
    }
    event->accept();
    return;
  }
  const bool shifted = event->modifiers() == Qt::ShiftModifier;
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    if (!isPlainKey(event)) {
      break;
    }
    event->accept();
    if (row >= 0) {
      Q_EMIT rowClicked(row);
    }
    return;
  case Qt::Key_Menu:
    event->accept();
    requestMenuFromKeyboard();
    return;
  case Qt::Key_F10:
    if (!shifted) {
      break;
    }
    event->accept();
    requestMenuFromKeyboard();
    return;
  case Qt::Key_Left:
  case Qt::Key_Right:
    if (!isPlainKey(event)) {
      break;
    }
    // A long Other Info text is read by scrolling sideways; the cursor stays on its row.
    horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                                             ? QAbstractSlider::SliderSingleStepSub
                                             : QAbstractSlider::SliderSingleStepAdd);
    event->accept();
    return;
  default:
    break;
  }
  QTableView::keyPressEvent(event);
}

void DeviceTableView::requestMenuFromKeyboard() {
  const int row = cursorRow();
  QPoint at = viewport()->rect().topLeft();
  if (row >= 0) {
    const QRect cell = visualRect(model_->index(row, 0));
    at = QPoint(cell.left() + DiscovererStyle::kCellPadding, cell.center().y());
  }
  Q_EMIT rowMenuRequested(row, viewport()->mapToGlobal(at));
}

void DeviceTableView::contextMenuEvent(QContextMenuEvent *event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Mouse) {
    Q_EMIT rowMenuRequested(indexAt(event->pos()).row(), event->globalPos());
  } else {
    setCursorShown(true);
    requestMenuFromKeyboard();
  }
}

void DeviceTableView::focusInEvent(QFocusEvent *event) {
  QTableView::focusInEvent(event);
  switch (event->reason()) {
  case Qt::TabFocusReason:
  case Qt::BacktabFocusReason:
  case Qt::ShortcutFocusReason:
  case Qt::OtherFocusReason:
    if (!currentIndex().isValid() && model_->rowCount() > 0) {
      selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    setCursorShown(true);
    break;
  default:
    // Back from a menu or another window: the outline is as it was.
    break;
  }
  updateRow(cursorRow());
}

void DeviceTableView::focusOutEvent(QFocusEvent *event) {
  QTableView::focusOutEvent(event);
  updateRow(cursorRow());
}

void DeviceTableView::followClick() {
  // Item views make the clicked cell current; the cursor is a row, so it goes to the row's first
  // cell, without scrolling: a half-visible row must not move away under the pointer.
  const QModelIndex clicked = currentIndex();
  if (!clicked.isValid() || clicked.column() == 0) {
    return;
  }
  const bool scrolls = hasAutoScroll();
  setAutoScroll(false);
  selectionModel()->setCurrentIndex(model_->index(clicked.row(), 0), QItemSelectionModel::NoUpdate);
  setAutoScroll(scrolls);
}

void DeviceTableView::mousePressEvent(QMouseEvent *event) {
  pressedRow_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
  releaseEndsDoubleClick_ = false;
  setCursorShown(false);
  QTableView::mousePressEvent(event);
  followClick();
}

void DeviceTableView::mouseDoubleClickEvent(QMouseEvent *event) {
  // The second click of a double click is reported here, and its release is not a click.
  const int row =
      event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
  pressedRow_ = -1;
  releaseEndsDoubleClick_ = row >= 0;
  QTableView::mouseDoubleClickEvent(event);
  followClick();
  if (row >= 0) {
    Q_EMIT rowClicked(row);
  }
}

void DeviceTableView::mouseReleaseEvent(QMouseEvent *event) {
  const int released =
      event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
  const int pressed = std::exchange(pressedRow_, -1);
  const bool endsDoubleClick = std::exchange(releaseEndsDoubleClick_, false);
  QTableView::mouseReleaseEvent(event);
  if (!endsDoubleClick && released >= 0 && released == pressed) {
    Q_EMIT rowClicked(released);
  }
}

void DeviceTableView::mouseMoveEvent(QMouseEvent *event) {
  setHoveredRow(indexAt(event->position().toPoint()).row());
  QTableView::mouseMoveEvent(event);
}

void DeviceTableView::changeEvent(QEvent *event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // Every width was measured in the old font; this is the one full pass, and it is rare.
    guarded([&] {
      longText_.reset();
      resetWidths();
    });
  }
}

bool DeviceTableView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == horizontalHeader() &&
      (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)) {
    guarded([&] { resetWidths(); });
  }
  return QTableView::eventFilter(watched, event);
}

bool DeviceTableView::viewportEvent(QEvent *event) {
  if (event->type() == QEvent::Leave) {
    setHoveredRow(-1);
  }
  return QTableView::viewportEvent(event);
}

} // namespace vostrel
