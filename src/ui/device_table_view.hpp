// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/long_text.hpp"

#include <QTableView>
#include <QTimer>

#include <array>
#include <memory>

namespace vostrel {

class DeviceTableModel;

// The device table: plain text columns as wide as their widest text and never narrower than
// their whole title, 40-pixel rows, no selection and no editing. Every click in a row is
// reported: a press and a release on the same row, and the second click of a double click,
// whose release Qt does not count as a click.
//
// The keyboard moves a row cursor (the view's current index, always in the first column) with
// Up, Down, Page Up, Page Down, Home and End; it is drawn as an outline around the row only
// after keyboard use. A click moves it to the clicked row without showing it, so the keys go on
// from there. Tab and Shift+Tab leave the table.
class DeviceTableView : public QTableView {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 40;

  explicit DeviceTableView(DeviceTableModel *model, QWidget *parent = nullptr);

  // The row under the pointer, shown with a light tint, or -1.
  [[nodiscard]] int hoveredRow() const { return hoveredRow_; }
  // The row of the keyboard's cursor, or -1.
  [[nodiscard]] int cursorRow() const;
  // Whether the row cursor is drawn on `row` now.
  [[nodiscard]] bool showsCursorOn(int row) const;
  // Measures cell texts in the table's font, long ones without shaping them whole. Made on first
  // use: the empty table that start-up shows has nothing to measure.
  [[nodiscard]] const LongText &longText() const;

  // Keeps the horizontal scroll position: the cursor is a row, so only rows are brought into view.
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
  // A click on a row, or Enter or Space on the row cursor: the same report.
  void rowClicked(int row);
  // A right-click (row -1 beside the rows), or the Menu key or Shift+F10 on the row cursor;
  // `at` is in global coordinates.
  void rowMenuRequested(int row, QPoint at);
  // Ctrl+C on the row cursor.
  void rowCopyRequested(int row);

protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  // Column widths only grow, measured from the rows that arrive; applying them waits for the
  // event loop, so a burst of rows costs one header layout.
  void measureRows(int first, int last);
  void resetWidths();
  void scheduleWidths();
  void applyWidths();
  void setHoveredRow(int row);
  void updateRow(int row);
  void setCursorShown(bool shown);
  void requestMenuFromKeyboard();
  void followClick();

  DeviceTableModel *model_;
  std::array<int, 4> widths_{};
  QTimer widthTimer_;
  int pressedRow_ = -1;
  bool releaseEndsDoubleClick_ = false;
  int hoveredRow_ = -1;
  bool cursorShown_ = false;
  mutable std::unique_ptr<LongText> longText_;
};

} // namespace vostrel
