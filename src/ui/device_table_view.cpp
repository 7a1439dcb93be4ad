#include "ui/device_table_view.hpp"

#include "discovery/unhandled_error.hpp"
#include "ui/device_table_model.hpp"
#include "ui/theme.hpp"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace vostrel {

namespace {

const QColor kHoverTint(0xF5, 0xF5, 0xF5);
constexpr int kMarkSize = 12;

// Slim, quiet scroll bars that suit the flat table better than the platform's raised ones.
const QString kScrollBarStyle = QStringLiteral(
    "QScrollBar { background: transparent; border: none; margin: 0; }"
    "QScrollBar:vertical { width: 12px; }"
    "QScrollBar:horizontal { height: 12px; }"
    "QScrollBar::handle { background: #C4C4C4; border-radius: 4px; margin: 2px; }"
    "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: #9E9E9E; }"
    "QScrollBar::handle:vertical { min-height: 32px; }"
    "QScrollBar::handle:horizontal { min-width: 32px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");

// Cells: text on white with a divider below, never marked as selected or current.
class CellDelegate final : public QStyledItemDelegate {
public:
  explicit CellDelegate(DeviceTableView *view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    painter->save();
    const QRect box = option.rect;
    painter->fillRect(box, index.row() == view_->hoveredRow() ? kHoverTint : theme::kPage);
    painter->setPen(theme::kDivider);
    painter->drawLine(box.bottomLeft(), box.bottomRight());
    const QVariant mark = index.data(Qt::DecorationRole);
    if (mark.canConvert<QIcon>()) {
      // The warning mark sits in the cell's left padding, so it never moves the text.
      const int side = kMarkSize;
      mark.value<QIcon>().paint(painter,
                                QRect(box.left() + (DeviceTableView::kCellPadding - side) / 2,
                                      box.center().y() - side / 2, side, side));
    }
    painter->setPen(theme::kText);
    painter->setFont(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect textBox = box.adjusted(DeviceTableView::kCellPadding, 0, 0, 0);
    // Of a long text only the part inside the repainted area is drawn; the rest is clipped
    // anyway and would cost tens of milliseconds to shape.
    const QRect visible = painter->hasClipping()
                              ? painter->clipBoundingRect().toAlignedRect().intersected(textBox)
                              : textBox;
    const LongText::Span span = view_->longText().visibleSpan(text, visible.left() - textBox.left(),
                                                              visible.right() + 1 - textBox.left());
    painter->drawText(textBox.adjusted(span.offset, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QStringView(text).mid(span.start, span.length).toString());
    painter->restore();
  }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &,
                               const QModelIndex &index) const override {
    const int textWidth = view_->longText().width(index.data().toString());
    return {textWidth + 2 * DeviceTableView::kCellPadding, DeviceTableView::kRowHeight};
  }

private:
  DeviceTableView *view_;
};

// Column titles: bold plain labels on white, left-aligned, not clickable.
class TitleHeader final : public QHeaderView {
public:
  explicit TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
  }

protected:
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override {
    painter->save();
    painter->fillRect(rect, theme::kPage);
    painter->setPen(theme::kDivider);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(theme::kText);
    painter->setFont(font());
    painter->drawText(rect.adjusted(DeviceTableView::kCellPadding, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      model()->headerData(logicalIndex, Qt::Horizontal).toString());
    painter->restore();
  }

  [[nodiscard]] QSize sectionSizeFromContents(int logicalIndex) const override {
    const QString title = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    return {fontMetrics().horizontalAdvance(title) + 2 * DeviceTableView::kCellPadding,
            DeviceTableView::kRowHeight};
  }
};

} // namespace

DeviceTableView::DeviceTableView(DeviceTableModel *model, QWidget *parent)
    : QTableView(parent), model_(model) {
  setHorizontalHeader(new TitleHeader(this));
  setModel(model);
  setItemDelegate(new CellDelegate(this));

  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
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
  QPalette colours = palette();
  colours.setColor(QPalette::Base, theme::kPage);
  colours.setColor(QPalette::Window, theme::kPage);
  setPalette(colours);

  auto *corner = new QWidget(this);
  corner->setAutoFillBackground(true);
  corner->setPalette(colours);
  setCornerWidget(corner);
  verticalScrollBar()->setStyleSheet(kScrollBarStyle);
  horizontalScrollBar()->setStyleSheet(kScrollBarStyle);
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

  widthTimer_.setSingleShot(true);
  widthTimer_.setInterval(0);
  connect(&widthTimer_, &QTimer::timeout, this, [this] { guarded([&] { applyWidths(); }); });
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &, int first, int last) {
            guarded([&] { measureRows(first, last); });
          });
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            guarded([&] { measureRows(topLeft.row(), bottomRight.row()); });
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
      const int needed = longText().width(model_->text(row, column)) + 2 * kCellPadding + 1;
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
  for (const int changed : {previous, row}) {
    if (changed >= 0) {
      viewport()->update(0, rowViewportPosition(changed), viewport()->width(), rowHeight(changed));
    }
  }
}

void DeviceTableView::mousePressEvent(QMouseEvent *event) {
  pressedRow_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
  releaseEndsDoubleClick_ = false;
  QTableView::mousePressEvent(event);
  forgetCurrentCell();
}

void DeviceTableView::mouseDoubleClickEvent(QMouseEvent *event) {
  // The second click of a double click is reported here, and its release is not a click.
  const int row =
      event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
  pressedRow_ = -1;
  releaseEndsDoubleClick_ = row >= 0;
  QTableView::mouseDoubleClickEvent(event);
  forgetCurrentCell();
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
  forgetCurrentCell();
  if (!endsDoubleClick && released >= 0 && released == pressed) {
    Q_EMIT rowClicked(released);
  }
}

void DeviceTableView::forgetCurrentCell() {
  // Item views make the pressed cell current even without selection; no cell is ever current.
  if (selectionModel() != nullptr && selectionModel()->currentIndex().isValid()) {
    selectionModel()->clearCurrentIndex();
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

bool DeviceTableView::viewportEvent(QEvent *event) {
  if (event->type() == QEvent::Leave) {
    setHoveredRow(-1);
  }
  return QTableView::viewportEvent(event);
}

} // namespace vostrel
