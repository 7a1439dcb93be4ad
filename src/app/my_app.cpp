/*
 * Builds the discovery page from the sockets and opener, gives application and window the same
 * title, and hands the window ownership of the page.
 */
#include "my_app.hpp"

#include "discover_page.hpp"

#include <QGuiApplication>
#include <QMainWindow>

namespace vostrel {

QString MyApp::title() { return QStringLiteral("Vostrel Network Discoverer"); }

MyApp::MyApp(QMainWindow &window, SocketLayer &sockets, UrlOpener &opener)
    : page_(new DiscoverPage(sockets, opener)) {
  QGuiApplication::setApplicationDisplayName(title());
  window.setWindowTitle(title());
  window.setCentralWidget(page_);
}

} // namespace vostrel
