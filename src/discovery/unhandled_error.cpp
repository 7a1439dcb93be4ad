// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/unhandled_error.hpp"

#include "core/console_text.hpp"

#include <string>

namespace vostrel {

void reportUnhandledError(std::string_view utf8Message) {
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
