// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/screen_metrics.hpp"

#include <functional>
#include <memory>

class QMainWindow;

namespace vostrel {

class ApplicationShell;
class SocketLayer;
class UrlOpener;

// The running program once start-up has finished: the sized window and its shell.
struct Discoverer {
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<ApplicationShell> shell;

  Discoverer();
  Discoverer(Discoverer &&) noexcept;
  Discoverer &operator=(Discoverer &&) noexcept;
  ~Discoverer();
};

using ScreenMetrics = std::function<ScreenResolution()>;

// The start-up sequence, strictly in order, on a prepared toolkit: measure and print the screen,
// size the window, then create the shell (and with it the page and its socket) and show it.
// Nothing is guarded: an error ends start-up before anything is shown.
[[nodiscard]] Discoverer startDiscoverer(const ScreenMetrics &metrics, SocketLayer &sockets,
                                         UrlOpener &opener);

// The whole program on a prepared toolkit: the real sockets, screen and URL opener, start-up,
// then the event loop until the window closes. A failed start-up is reported and gives 1.
// `shown` runs once the window is shown (tools that measure the program hook in there).
[[nodiscard]] int runDiscoverer(const std::function<void(Discoverer &)> &shown = {});

} // namespace vostrel
