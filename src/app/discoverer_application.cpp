// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/discoverer_application.hpp"

#include "discovery/unhandled_error.hpp"

namespace vostrel {

DiscovererApplication::DiscovererApplication(int &argc, char **argv) : QApplication(argc, argv) {
  // The class of the window's WM_CLASS on X11, which the desktop entry's StartupWMClass names so
  // that a dock ties the window to its launcher; fixed here, not taken from however the program
  // was started.
  setApplicationName(QStringLiteral("vostrel-discoverer"));
}

bool DiscovererApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportUnhandledError(std::current_exception());
    return false;
  }
}

} // namespace vostrel
