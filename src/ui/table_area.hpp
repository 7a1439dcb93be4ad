#pragma once

#include <QColor>
#include <QWidget>

namespace vostrel {

// The white, fixed-height box that holds the device table, framed by a thin grey line with
// rounded corners. Qt frames come in whole pixels, so the half-pixel line is painted as an
// antialiased path; the content is inset far enough to stay inside the corners.
class TableArea : public QWidget {
  Q_OBJECT
public:
  explicit TableArea(QWidget *content, QWidget *parent = nullptr);

  [[nodiscard]] static QColor frameColor();
  [[nodiscard]] static qreal frameWidth();
  [[nodiscard]] static qreal cornerRadius();

protected:
  void paintEvent(QPaintEvent *event) override;
};

} // namespace vostrel
