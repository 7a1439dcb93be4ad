#include "app/application_shell.hpp"

#include "ui/discover_page.hpp"

#include <QGuiApplication>
#include <QMainWindow>

namespace vostrel {

QString ApplicationShell::title() {
  return QStringLiteral("Vostrel Network Discoverer");
}

ApplicationShell::ApplicationShell(QMainWindow &window, SocketLayer &sockets, UrlOpener &opener)
    : page_(new DiscoverPage(sockets, opener)) {
  QGuiApplication::setApplicationDisplayName(title());
  window.setWindowTitle(title());
  window.setCentralWidget(page_);
}

} // namespace vostrel
