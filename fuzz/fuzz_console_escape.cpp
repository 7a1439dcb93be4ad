// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "fuzz_checks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Hands the raw input to the shared check; a returned message is printed before abort(), which
// libFuzzer records as a crash on that input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const auto broken = vostrel::fuzz::checkConsoleEscape({data, size})) {
    std::fprintf(stderr, "fuzz_console_escape: %s\n", broken->c_str());
    std::abort();
  }
  return 0;
}
