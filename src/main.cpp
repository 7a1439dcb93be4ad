// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/discoverer_application.hpp"
#include "app/display_guard.hpp"
#include "app/font_configuration.hpp"
#include "app/startup.hpp"
#include "core/console_output.hpp"
#include "platform/parent_console.hpp"
#include "platform/termination_signals.hpp"

#include <memory>

int main(int argc, char **argv) {
  vostrel::startReadingFontConfiguration();
  vostrel::useParentConsole();
  vostrel::ignoreBrokenPipes();
  int status = 0;
  {
    std::unique_ptr<vostrel::DiscovererApplication> application;
    {
      const vostrel::DisplayGuard noDisplayIsNotACrash("vostrel-discoverer");
      application = std::make_unique<vostrel::DiscovererApplication>(argc, argv);
    }
    status = vostrel::runDiscoverer();
  }
  // "Socket closed." and the lines before it still reach a reader that reads; a reader that
  // stalls delays the end by a second at most.
  vostrel::finishConsole(status);
  return status;
}
