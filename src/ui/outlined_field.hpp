// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPropertyAnimation;

namespace vostrel {

// A single-line text field in an outline, with a label that rests inside the empty field and
// floats up into a gap in the outline once the field has text or the focus. The outline is grey
// while the field does not have the focus and the accent colour, thicker, while it does.
class OutlinedField : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
  // 0: the label rests inside the field; 1: it sits on the top edge of the outline.
  Q_PROPERTY(qreal labelPosition READ labelPosition WRITE setLabelPosition)
  Q_PROPERTY(bool labelFloating READ isLabelFloating)
  Q_PROPERTY(bool animated READ isAnimated WRITE setAnimated)

public:
  explicit OutlinedField(const QString &labelText, QWidget *parent = nullptr);

  [[nodiscard]] QLineEdit *lineEdit() const { return edit_; }
  [[nodiscard]] QString text() const;
  void setText(const QString &text);

  [[nodiscard]] QString labelText() const { return labelText_; }
  void setLabelText(const QString &text);
  [[nodiscard]] qreal labelPosition() const { return labelPosition_; }
  void setLabelPosition(qreal position);
  // Where the label is heading: up while the field has text or the focus.
  [[nodiscard]] bool isLabelFloating() const;
  [[nodiscard]] bool isAnimated() const { return animated_; }
  // Off: the label jumps to its place (tests, reduced-motion settings).
  void setAnimated(bool animated);

  [[nodiscard]] bool hasFieldFocus() const;

  [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
  void textEdited(const QString &text);
  void returnPressed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void moveLabel();
  [[nodiscard]] QFont floatingFont() const;
  [[nodiscard]] qreal outlineTop() const;
  [[nodiscard]] QColor outlineColor() const;
  [[nodiscard]] qreal outlineWidth() const;

  QLineEdit *edit_;
  QPropertyAnimation *animation_;
  QString labelText_;
  qreal labelPosition_ = 0.0;
  bool animated_ = true;
};

} // namespace vostrel
