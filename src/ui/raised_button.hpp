#pragma once

#include <QPushButton>

namespace vostrel {

// A raised push button drawn flat in the accent colour with a white label; it lifts by a shade
// under the pointer and sinks by one while pressed, and casts no shadow.
class RaisedButton : public QPushButton {
  Q_OBJECT
public:
  explicit RaisedButton(const QString &text, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
};

} // namespace vostrel
