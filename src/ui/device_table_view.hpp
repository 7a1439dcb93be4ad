#pragma once

#include "ui/long_text.hpp"

#include <QTableView>
#include <QTimer>

#include <array>
#include <memory>

namespace vostrel {

class DeviceTableModel;

// The device table: plain text columns as wide as their widest text, 40-pixel rows, no
// selection, no current cell and no editing. Every click in a row is reported: a press and a
// release on the same row, and the second click of a double click, whose release Qt does not
// count as a click.
class DeviceTableView : public QTableView {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 40;
  static constexpr int kCellPadding = 16;

  explicit DeviceTableView(DeviceTableModel *model, QWidget *parent = nullptr);

  // The row under the pointer, shown with a light tint, or -1.
  [[nodiscard]] int hoveredRow() const { return hoveredRow_; }
  // Measures cell texts in the table's font, long ones without shaping them whole. Made on first
  // use: the empty table that start-up shows has nothing to measure.
  [[nodiscard]] const LongText &longText() const;

Q_SIGNALS:
  void rowClicked(int row);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  // Column widths only grow, measured from the rows that arrive; applying them waits for the
  // event loop, so a burst of rows costs one header layout.
  void measureRows(int first, int last);
  void resetWidths();
  void scheduleWidths();
  void applyWidths();
  void setHoveredRow(int row);
  void forgetCurrentCell();

  DeviceTableModel *model_;
  std::array<int, 4> widths_{};
  QTimer widthTimer_;
  int pressedRow_ = -1;
  bool releaseEndsDoubleClick_ = false;
  int hoveredRow_ = -1;
  mutable std::unique_ptr<LongText> longText_;
};

} // namespace vostrel
