#pragma once
// INTERIM until the console writer lands on main: same names, routed through the sink hook.
#include "core/console_text.hpp"

#include <cstdio>

namespace vostrel {
enum class ConsoleDestination { standardOutput, standardError, none };
inline void setConsoleDestination(ConsoleDestination destination) {
  if (destination == ConsoleDestination::standardError) {
    setConsoleSink([](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fputc('\n', stderr);
      std::fflush(stderr);
    });
  } else if (destination == ConsoleDestination::none) {
    setConsoleSink([](std::string_view) {});
  }
}
inline void finishConsole(int) {}
} // namespace vostrel
