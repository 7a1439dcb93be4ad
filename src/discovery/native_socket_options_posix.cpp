/*
 * Sets and reads socket options through the POSIX calls, turning a refusal into false or -1
 * instead of an error code.
 */
#include "discovery/native_socket_options.hpp"

#include <sys/socket.h>

namespace vostrel::native {

bool setBroadcast(qintptr descriptor, bool enabled) {
  const int value = enabled ? 1 : 0;
  return ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_BROADCAST, &value,
                      sizeof value) == 0;
}

bool broadcast(qintptr descriptor) {
  // A refused read gives -1 and an option that is off gives 0, so both count as false.
  return intOption(descriptor, SOL_SOCKET, SO_BROADCAST) > 0;
}

int intOption(qintptr descriptor, int level, int name) {
  int value = 0;
  socklen_t length = sizeof value;
  if (::getsockopt(static_cast<int>(descriptor), level, name, &value, &length) != 0) {
    return -1;
  }
  return value;
}

} // namespace vostrel::native
