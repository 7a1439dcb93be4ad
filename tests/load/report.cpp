// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "report.hpp"

#include <string>

namespace vostrel::bench {

Report::Report(const std::string &path) : file_(std::fopen(path.c_str(), "w")) {}

Report::~Report() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

void Report::figure(std::string_view name, double value, int decimals) {
  if (file_ == nullptr) {
    return;
  }
  std::fprintf(file_, "%.*s: %.*f\n", static_cast<int>(name.size()), name.data(), decimals, value);
  std::fflush(file_);
}

void Report::count(std::string_view name, std::int64_t value) {
  if (file_ == nullptr) {
    return;
  }
  std::fprintf(file_, "%.*s: %lld\n", static_cast<int>(name.size()), name.data(),
               static_cast<long long>(value));
  std::fflush(file_);
}

void Report::text(std::string_view name, std::string_view value) {
  if (file_ == nullptr) {
    return;
  }
  std::fprintf(file_, "%.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(value.size()), value.data());
  std::fflush(file_);
}

} // namespace vostrel::bench
