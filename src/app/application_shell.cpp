#include "app/application_shell.hpp"

#include "ui/discover_page.hpp"

#include <QGuiApplication>
#include <QMainWindow>

namespace vostrel {

QString ApplicationShell::title() {
  return QStringLiteral("Vostrel Network Discoverer");
}

ApplicationShell::ApplicationShell(QMainWindow &window, SocketLayer &sockets, UrlOpener &opener) {
  QGuiApplication::setApplicationDisplayName(title());
  window.setWindowTitle(title());
  // The window owns the page from here on.
  window.setCentralWidget(new DiscoverPage(sockets, opener));
}

} // namespace vostrel
