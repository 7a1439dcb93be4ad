#pragma once

#include <QString>

class QMainWindow;

namespace vostrel {

class SocketLayer;
class UrlOpener;

// The application shell: gives the application its title and makes the discovery page the
// window's one page. It is created only once the window has its final size.
class ApplicationShell {
public:
  static QString title();

  ApplicationShell(QMainWindow &window, SocketLayer &sockets, UrlOpener &opener);
};

} // namespace vostrel
