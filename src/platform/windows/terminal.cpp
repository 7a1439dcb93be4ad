// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/terminal.hpp"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <mutex>

namespace vostrel::scan {

namespace {

// What the console was set to before this program changed it, so that the window it runs in
// is handed back as it was (the code page and the modes belong to the console, not to us).
struct ConsoleState {
  UINT outputCodePage = 0;
  HANDLE errorHandle = nullptr;
  DWORD errorMode = 0;
  bool errorModeChanged = false;
};

bool readerGone = false;

ConsoleState &consoleState() {
  static ConsoleState state;
  return state;
}

void restoreConsole() {
  const ConsoleState &state = consoleState();
  if (state.outputCodePage != 0) {
    ::SetConsoleOutputCP(state.outputCodePage);
  }
  if (state.errorModeChanged) {
    ::SetConsoleMode(state.errorHandle, state.errorMode);
  }
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Our text is UTF-8; a console shows it as such only with the UTF-8 code page.
void useUtf8Console() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!isConsole(::GetStdHandle(STD_OUTPUT_HANDLE)) &&
        !isConsole(::GetStdHandle(STD_ERROR_HANDLE))) {
      return;
    }
    consoleState().outputCodePage = ::GetConsoleOutputCP();
    ::SetConsoleOutputCP(CP_UTF8);
    std::atexit(restoreConsole);
  });
}

bool writeAll(std::FILE *stream, std::string_view bytes) {
  useUtf8Console();
  // Binary mode: CSV lines end in CRLF already and must not become CR CR LF.
  _setmode(_fileno(stream), _O_BINARY);
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}

} // namespace

// A console, not merely a character device (the NUL device is one too). The progress line is
// redrawn with escape sequences, which a console follows only in virtual-terminal mode (Windows
// 10 and later); where that cannot be had, there is no progress line.
bool standardErrorIsTerminal() {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) {
    return false;
  }
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    return true;
  }
  if (!::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return false;
  }
  ConsoleState &state = consoleState();
  state.errorHandle = handle;
  state.errorMode = mode;
  state.errorModeChanged = true;
  useUtf8Console();
  return true;
}

bool writeStandardOutput(std::string_view bytes) {
  errno = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (writeAll(stdout, bytes)) {
    return true;
  }
  // A pipe whose reader is gone: the system says ERROR_NO_DATA or ERROR_BROKEN_PIPE, which the
  // C runtime turns into EPIPE.
  const DWORD error = ::GetLastError();
  readerGone = readerGone || errno == EPIPE || error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
  return false;
}

bool standardOutputReaderGone() {
  return readerGone;
}

// A pipe's reader is found gone by the next write only.
bool standardOutputPipeClosed() {
  return readerGone;
}

void writeStandardError(std::string_view bytes) {
  static_cast<void>(writeAll(stderr, bytes));
}

} // namespace vostrel::scan
