#include "app/application_shell.hpp"

#include "ui/discover_page.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>

namespace vostrel {

QString ApplicationShell::title() {
  return QStringLiteral("Vostrel Network Discoverer");
}

QIcon ApplicationShell::windowIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    icon.addFile(QStringLiteral(":/assets/icons/%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

ApplicationShell::ApplicationShell(QMainWindow &window, SocketLayer &sockets, UrlOpener &opener) {
  QGuiApplication::setApplicationDisplayName(title());
  QGuiApplication::setDesktopFileName(QStringLiteral(VOSTREL_APP_ID));
  QGuiApplication::setWindowIcon(windowIcon());
  window.setWindowTitle(title());
  // The window owns the page from here on.
  window.setCentralWidget(new DiscoverPage(sockets, opener));
}

} // namespace vostrel
