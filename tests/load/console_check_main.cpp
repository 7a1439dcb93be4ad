// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// Reads a console from standard input, checks every line and keeps only counts, so a run of
// hundreds of thousands of lines costs no memory. Prints its figures as "name: value".
#include "console_line_check.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kExamplesShown = 3;
constexpr std::size_t kExampleBytes = 160;

// A bad line shown on standard error with its bytes made visible.
void showExample(std::string_view problem, std::string_view line) {
  std::string shown;
  for (const char c : line.substr(0, kExampleBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      shown += hex;
    } else {
      shown.push_back(c);
    }
  }
  std::fprintf(stderr, "vostrel-console-check: %.*s: %s%s\n", static_cast<int>(problem.size()),
               problem.data(), shown.c_str(), line.size() > kExampleBytes ? "..." : "");
}

} // namespace

int main(int argc, char **argv) {
  const std::string prefix = argc > 2 && std::string_view(argv[1]) == "--prefix" ? argv[2] : "";
  std::ios::sync_with_stdio(false);
  std::uint64_t lines = 0;
  std::uint64_t bad = 0;
  std::uint64_t received = 0;
  std::uint64_t unterminated = 0;
  std::size_t longest = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (std::cin.eof()) {
      // The last line had no LF: the writer died in the middle of it.
      ++unterminated;
    }
    ++lines;
    longest = std::max(longest, line.size());
    if (line.rfind("Received response: ", 0) == 0) {
      ++received;
    }
    const std::string_view problem = vostrel::bench::consoleLineProblem(line);
    if (!problem.empty()) {
      if (bad < kExamplesShown) {
        showExample(problem, line);
      }
      ++bad;
    }
  }
  const auto print = [&prefix](const char *name, std::uint64_t value) {
    std::printf("%s%s: %llu\n", prefix.c_str(), name, static_cast<unsigned long long>(value));
  };
  print("console_lines", lines);
  print("console_received_lines", received);
  print("console_bad_lines", bad + unterminated);
  print("console_longest_line_bytes", longest);
  return 0;
}
