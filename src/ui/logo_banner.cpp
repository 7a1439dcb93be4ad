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

} // namespace

LogoBanner::LogoBanner(QWidget *parent)
    : QWidget(parent), image_(readCompiledPng(QStringLiteral(":/assets/images/logo.png"))),
      logo_(new QLabel(this)) {
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setAccessibleName(QStringLiteral("Logo"));
  logo_->setAlignment(Qt::AlignCenter);
  const int width = image_.isNull() || image_.height() == 0
                        ? kLogoHeight
                        : static_cast<int>(std::lround(static_cast<double>(kLogoHeight) *
                                                       image_.width() / image_.height()));
  logo_->setFixedSize(width, kLogoHeight);
  scaleLogo();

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
  const qreal ratio = devicePixelRatioF();
  if (image_.isNull() || ratio == scaledFor_) {
    return;
  }
  scaledFor_ = ratio;
  // Scaled to cover the label's box in device pixels, aspect ratio kept.
  const QSize box(static_cast<int>(std::ceil(logo_->width() * ratio)),
                  static_cast<int>(std::ceil(logo_->height() * ratio)));
  QPixmap scaled = QPixmap::fromImage(
      image_.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
  scaled.setDevicePixelRatio(ratio);
  logo_->setPixmap(scaled);
}

} // namespace vostrel
