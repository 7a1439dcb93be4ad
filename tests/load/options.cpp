// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scenarios.hpp"

#include <stdexcept>

namespace vostrel::bench {

std::int64_t Options::integer(const std::string &name, std::int64_t fallback) const {
  const auto found = values.find(name);
  if (found == values.end()) {
    return fallback;
  }
  std::size_t used = 0;
  const long long value = std::stoll(found->second, &used);
  if (used != found->second.size()) {
    throw std::invalid_argument("--" + name + " takes a whole number, not " + found->second);
  }
  return value;
}

std::string Options::text(const std::string &name, const std::string &fallback) const {
  const auto found = values.find(name);
  return found == values.end() ? fallback : found->second;
}

} // namespace vostrel::bench
