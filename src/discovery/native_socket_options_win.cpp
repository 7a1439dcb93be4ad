/*
 * Sets and reads socket options through Winsock, reporting a refusal as false or -1; the broadcast
 * query rests on the integer read.
 */
#include "discovery/native_socket_options.hpp"

#include <winsock2.h>

namespace vostrel::native {

bool setBroadcast(qintptr descriptor, bool enabled) {
  // Winsock expects a BOOL here, which is as wide as int, so intOption can read the same option
  // back.
  const BOOL value = enabled ? TRUE : FALSE;
  return ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_BROADCAST,
                      reinterpret_cast<const char *>(&value), sizeof value) == 0;
}

bool broadcast(qintptr descriptor) {
  return intOption(descriptor, SOL_SOCKET, SO_BROADCAST) > 0;
}

int intOption(qintptr descriptor, int level, int name) {
  int value = 0;
  int length = sizeof value;
  if (::getsockopt(static_cast<SOCKET>(descriptor), level, name, reinterpret_cast<char *>(&value),
                   &length) != 0) {
    return -1;
  }
  return value;
}

} // namespace vostrel::native
