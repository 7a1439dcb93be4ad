#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace vostrel {

// Shows an image scaled to cover its box with the aspect ratio kept, centred, drawn from a copy
// scaled once per device pixel ratio so that it stays sharp on HiDPI screens.
class LogoView : public QWidget {
  Q_OBJECT
public:
  // `height` in logical pixels; the width follows from the image's aspect ratio.
  LogoView(const QString &resource, int height, QWidget *parent = nullptr);

  [[nodiscard]] const QImage &image() const { return image_; }
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage image_;
  int height_;
  QPixmap scaled_;
  // The box in device pixels that `scaled_` was made for.
  QSize scaledFor_;
};

// The white bar at the top of the page; it holds only the logo, centred.
class LogoBanner : public QWidget {
  Q_OBJECT
public:
  explicit LogoBanner(QWidget *parent = nullptr);

  [[nodiscard]] LogoView *logo() const { return logo_; }

private:
  LogoView *logo_;
};

} // namespace vostrel
