// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/application_shell.hpp"

#include "app/font_configuration.hpp"
#include "ui/compiled_png.hpp"
#include "ui/discover_page.hpp"
#include "ui/window_caption.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>

namespace vostrel {

QString ApplicationShell::title() {
  return applicationTitle();
}

QIcon ApplicationShell::windowIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    icon.addPixmap(
        QPixmap::fromImage(readCompiledPng(QStringLiteral(":/assets/icons/%1.png").arg(size))));
  }
  return icon;
}

ApplicationShell::ApplicationShell(QMainWindow &window, SocketLayer &sockets, UrlOpener &opener) {
  // No application display name: the window system would append it to every caption that does
  // not end with it, the counted ones included.
  QGuiApplication::setDesktopFileName(QStringLiteral(VOSTREL_APP_ID));
  QGuiApplication::setWindowIcon(windowIcon());
  // The page's widgets ask for fonts.
  finishReadingFontConfiguration();
  // The window owns the page from here on; the page says what the caption is.
  auto *page = new DiscoverPage(sockets, opener);
  window.setWindowTitle(page->caption());
  QObject::connect(page, &DiscoverPage::captionChanged, &window, &QWidget::setWindowTitle);
  window.setCentralWidget(page);
}

} // namespace vostrel
