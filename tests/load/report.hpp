// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vostrel::bench {

// The figures of a run as "name: value" lines, written to a file (standard output carries the
// app's console) and flushed line by line, so a run that dies still leaves what it measured.
class Report {
public:
  explicit Report(const std::string &path);
  ~Report();
  Report(const Report &) = delete;
  Report &operator=(const Report &) = delete;

  [[nodiscard]] bool isOpen() const noexcept { return file_ != nullptr; }
  void figure(std::string_view name, double value, int decimals = 2);
  void count(std::string_view name, std::int64_t value);
  void text(std::string_view name, std::string_view value);

private:
  std::FILE *file_;
};

} // namespace vostrel::bench
