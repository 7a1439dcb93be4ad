// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QString>

class QMainWindow;

namespace vostrel {

class SocketLayer;
class UrlOpener;

// The application shell: gives the application its title, icon and desktop entry, makes the
// discovery page the window's one page and its caption the window's. It is created only once the
// window has its final size.
class ApplicationShell {
public:
  static QString title();
  // The logo at the sizes that title bars and task bars ask for.
  static QIcon windowIcon();

  ApplicationShell(QMainWindow &window, SocketLayer &sockets, UrlOpener &opener);
};

} // namespace vostrel
