// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace vostrel {

// The process-wide report of unhandled errors: one console line, "Unhandled error: " and the
// message, escaped like every console line. The program then carries on.
void reportUnhandledError(std::string_view utf8Message);
void reportUnhandledError(const std::exception_ptr &error);

// Where the report goes instead of the console: a program that keeps its console off (the
// scanner without --verbose) must still say it. Returns the handler it replaces; an empty one
// restores the console line.
using UnhandledErrorHandler = std::function<void(std::string_view utf8Message)>;
UnhandledErrorHandler setUnhandledErrorHandler(UnhandledErrorHandler handler);

// The boundary around everything the toolkit calls: runs `fn`, and reports whatever it throws
// instead of letting it unwind through the event loop.
template <typename Fn> void guarded(Fn &&fn) noexcept {
  try {
    std::forward<Fn>(fn)();
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

} // namespace vostrel
