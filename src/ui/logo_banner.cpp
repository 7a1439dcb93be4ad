// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/logo_banner.hpp"

#include "discovery/unhandled_error.hpp"
#include "ui/compiled_png.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace vostrel {

namespace {

constexpr int kBarPadding = 10;

QImage logoImage() {
  return readCompiledPng(QStringLiteral(":/assets/images/logo.png"));
}

} // namespace

LogoBanner::LogoBanner(QWidget *parent) : QWidget(parent), logo_(new QLabel(this)) {
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setAccessibleName(QStringLiteral("Logo"));
  logo_->setAlignment(Qt::AlignCenter);
  const QImage image = logoImage();
  hasImage_ = !image.isNull() && image.height() != 0;
  const int width = !hasImage_ ? kLogoHeight
                               : static_cast<int>(std::lround(static_cast<double>(kLogoHeight) *
                                                              image.width() / image.height()));
  logo_->setFixedSize(width, kLogoHeight);
  scaleLogo(image);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, kBarPadding, 0, kBarPadding);
  layout->addStretch();
  layout->addWidget(logo_);
  layout->addStretch();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LogoBanner::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  QWindow *window = this->window()->windowHandle();
  if (!followsScreen_ && window != nullptr) {
    followsScreen_ = true;
    connect(window, &QWindow::screenChanged, this, [this] { guarded([&] { scaleLogo(); }); });
  }
  scaleLogo();
}

void LogoBanner::scaleLogo() {
  if (hasImage_ && devicePixelRatioF() != scaledFor_) {
    scaleLogo(logoImage());
  }
}

void LogoBanner::scaleLogo(const QImage &image) {
  const qreal ratio = devicePixelRatioF();
  if (image.isNull() || ratio == scaledFor_) {
    return;
  }
  scaledFor_ = ratio;
  // Scaled to cover the label's box in device pixels, aspect ratio kept.
  const QSize box(static_cast<int>(std::ceil(logo_->width() * ratio)),
                  static_cast<int>(std::ceil(logo_->height() * ratio)));
  QPixmap scaled = QPixmap::fromImage(
      image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
  scaled.setDevicePixelRatio(ratio);
  logo_->setPixmap(scaled);
}

} // namespace vostrel
