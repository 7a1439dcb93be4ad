// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vostrel::sim {

// Appends one line per request so a test can count requests by reading a file, without waiting
// for time to pass. Each line is one write() to an O_APPEND descriptor, so it is never torn.
class RequestLog {
public:
  // No path: logging is off. Throws std::runtime_error when the file cannot be opened.
  explicit RequestLog(const std::optional<std::string> &path);
  ~RequestLog();
  RequestLog(const RequestLog &) = delete;
  RequestLog &operator=(const RequestLog &) = delete;

  void record(std::string_view sender);

private:
  int m_fd = -1;
};

} // namespace vostrel::sim
