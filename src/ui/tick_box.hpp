#pragma once

#include <QCheckBox>
#include <QColor>
#include <QStyle>

namespace vostrel {

// A two-state tick box without text of its own: a square filled with the accent colour and a
// white tick when ticked, white with a grey edge when not.
class TickBox : public QCheckBox {
  Q_OBJECT
public:
  explicit TickBox(QWidget *parent = nullptr);

  // The fill for a set of visual states: the accent colour when the set holds "on".
  [[nodiscard]] static QColor fillFor(QStyle::State state);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  bool hitButton(const QPoint &position) const override;
  void paintEvent(QPaintEvent *event) override;
};

} // namespace vostrel
