// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/unhandled_error.hpp"

#include "core/console_text.hpp"

#include <string>
#include <utility>

namespace vostrel {

namespace {

// Errors are reported on the thread that runs the event loop, as the handlers they escape.
UnhandledErrorHandler &unhandledErrorHandler() {
  static UnhandledErrorHandler handler;
  return handler;
}

} // namespace

UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler) {
  return std::exchange(unhandledErrorHandler(), std::move(handler));
}

void reportUnhandledError(std::string_view utf8Message) {
  if (const UnhandledErrorHandler &handler = unhandledErrorHandler()) {
    handler(utf8Message);
    return;
  }
  std::string line = "Unhandled error: ";
  line += escapeUtf8ForConsole(utf8Message);
  writeConsoleLine(line);
}

void reportUnhandledError(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    reportUnhandledError(std::string_view(e.what()));
  } catch (...) {
    reportUnhandledError(std::string_view("unknown error"));
  }
}

} // namespace vostrel
