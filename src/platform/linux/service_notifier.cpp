// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/service_notifier.hpp"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vostrel::scan {

namespace {

// Accepts only a string that is a decimal number from end to end: "30000000" passes, while "30s",
// " 30", "-1" and a value too large for the type give nothing, as does an unset or empty variable.
std::optional<unsigned long long> number(const char *text) {
  if (text == nullptr || *text == '\0') {
    return std::nullopt;
  }
  unsigned long long value = 0;
  const char *end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  if (ec != std::errc{} || ptr != end) {
    return std::nullopt;
  }
  return value;
}

} // namespace

ServiceNotifier::ServiceNotifier() {
  const char *path = std::getenv("NOTIFY_SOCKET");
  // A path, or a name in the abstract namespace written with a leading '@'.
  if (path != nullptr && (path[0] == '/' || path[0] == '@') &&
      std::strlen(path) < sizeof(sockaddr_un::sun_path)) {
    // The length check above is strict, which keeps the path within sun_path with a byte to spare;
    // notify copies it relying on that.
    socketPath_ = path;
  }
  const std::optional<unsigned long long> usec = number(std::getenv("WATCHDOG_USEC"));
  const std::optional<unsigned long long> pid = number(std::getenv("WATCHDOG_PID"));
  // The watchdog is this process's only when the manager names no other one.
  if (usec && *usec > 0 && (!pid || *pid == static_cast<unsigned long long>(getpid()))) {
    watchdogPeriod_ = std::chrono::microseconds(*usec);
  }
}

// Each call opens and closes its own socket, and failures are dropped, so a caller can't tell
// whether the message arrived.
void ServiceNotifier::notify(std::string_view message) const {
  if (!active()) {
    return;
  }
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());
  if (address.sun_path[0] == '@') {
    address.sun_path[0] = '\0';
  }
  // The length stops at the name's last byte, because in an abstract name trailing zeros would
  // count as part of it: "@notify" gives the offset of sun_path plus 7.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath_.size());
  (void)sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr *>(&address), length);
  close(fd);
}

} // namespace vostrel::scan
