// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/parent_console.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace vostrel {

namespace {

// The code page belongs to the console, which outlives us: it is given back as it was.
UINT previousCodePage = 0;

void restoreCodePage() {
  ::SetConsoleOutputCP(previousCodePage);
}

} // namespace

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
  previousCodePage = ::GetConsoleOutputCP();
  if (previousCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(restoreCodePage);
  }
  std::FILE *reopened = nullptr;
  static_cast<void>(::freopen_s(&reopened, "CONOUT$", "w", stdout));
}

} // namespace vostrel
