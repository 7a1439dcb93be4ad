// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace vostrel {

// The white bar at the top of the page; it holds only the logo, 70 pixels high and centred. The
// logo is a stock label whose picture is scaled once for the screen's pixel ratio, and again when
// the window moves to a screen with another ratio, so that it stays sharp on HiDPI screens.
class LogoBanner : public QWidget {
  Q_OBJECT
public:
  static constexpr int kLogoHeight = 70;

  explicit LogoBanner(QWidget *parent = nullptr);

  [[nodiscard]] QLabel *logo() const { return logo_; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  // The picture is read again only when the pixel ratio changes, so the window does not keep
  // the full-size copy for as long as it runs.
  void scaleLogo();
  void scaleLogo(const QImage &image);

  QLabel *logo_;
  bool hasImage_ = false;
  qreal scaledFor_ = 0;
  bool followsScreen_ = false;
};

} // namespace vostrel
