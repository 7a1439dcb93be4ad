#include "ui/logo_banner.hpp"

#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace vostrel {

namespace {

constexpr int kLogoHeight = 70;
constexpr int kBarPadding = 10;

} // namespace

LogoView::LogoView(const QString &resource, int height, QWidget *parent)
    : QWidget(parent), image_(resource), height_(height) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
}

QSize LogoView::sizeHint() const {
  if (image_.isNull() || image_.height() == 0) {
    return {height_, height_};
  }
  const double aspect = static_cast<double>(image_.width()) / image_.height();
  return {static_cast<int>(std::lround(height_ * aspect)), height_};
}

void LogoView::paintEvent(QPaintEvent *) {
  if (image_.isNull()) {
    return;
  }
  const qreal ratio = devicePixelRatioF();
  const QSize deviceBox(static_cast<int>(std::ceil(width() * ratio)),
                        static_cast<int>(std::ceil(height() * ratio)));
  if (scaled_.isNull() || scaledFor_ != deviceBox) {
    scaled_ = QPixmap::fromImage(
        image_.scaled(deviceBox, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    scaled_.setDevicePixelRatio(ratio);
    scaledFor_ = deviceBox;
  }
  const QSizeF logical = scaled_.deviceIndependentSize();
  const QPointF topLeft((width() - logical.width()) / 2.0, (height() - logical.height()) / 2.0);
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.drawPixmap(topLeft, scaled_);
}

LogoBanner::LogoBanner(QWidget *parent)
    : QWidget(parent),
      logo_(new LogoView(QStringLiteral(":/assets/images/logo.png"), kLogoHeight, this)) {
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setAccessibleName(QStringLiteral("Logo"));
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, theme::kPage);
  setPalette(background);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, kBarPadding, 0, kBarPadding);
  layout->addStretch();
  layout->addWidget(logo_);
  layout->addStretch();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

} // namespace vostrel
