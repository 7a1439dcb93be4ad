// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "request_log.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace vostrel::sim {

RequestLog::RequestLog(const std::optional<std::string> &path) {
  if (!path) {
    return;
  }
  m_fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    throw std::runtime_error("cannot open request log " + *path + ": " + std::strerror(errno));
  }
}

RequestLog::~RequestLog() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

void RequestLog::record(std::string_view sender) {
  if (m_fd < 0) {
    return;
  }
  std::string line = "request from ";
  line.append(sender);
  line.push_back('\n');
  if (::write(m_fd, line.data(), line.size()) < 0) {
    // A lost log line would make a test count wrong; say so where the harness keeps our output.
    const std::string warning =
        std::string("vostrel-device-sim: request log write failed: ") + std::strerror(errno) + "\n";
    // Should standard error fail too, nothing is left to tell; a cast to void does not silence
    // glibc's warn_unused_result in fortified builds, a named unused result does.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, warning.data(), warning.size());
  }
}

} // namespace vostrel::sim
