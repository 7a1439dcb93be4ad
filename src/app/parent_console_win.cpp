#include "app/parent_console.hpp"

#include <windows.h>

#include <cstdio>

namespace vostrel {

void useParentConsole() {
  // A redirected standard output (a pipe, a file) is already the C library's stdout.
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) {
    return;
  }
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) {
    return;
  }
  // The lines are UTF-8, and the console shows them as such only with that code page.
  ::SetConsoleOutputCP(CP_UTF8);
  std::FILE *reopened = nullptr;
  static_cast<void>(::freopen_s(&reopened, "CONOUT$", "w", stdout));
}

} // namespace vostrel
