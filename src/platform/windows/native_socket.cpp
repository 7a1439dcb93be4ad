// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/native_socket.hpp"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <winsock2.h>
#include <ws2tcpip.h>

namespace vostrel::native {

namespace {

// Reads an integer socket option, or -1 when the system refuses.
[[nodiscard]] int intOption(qintptr descriptor, int level, int name) {
  int value = 0;
  int length = sizeof value;
  if (::getsockopt(static_cast<SOCKET>(descriptor), level, name, reinterpret_cast<char *>(&value),
                   &length) != 0) {
    return -1;
  }
  return value;
}

} // namespace

bool setBroadcast(qintptr descriptor, bool enabled) {
  const BOOL value = enabled ? TRUE : FALSE;
  return ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_BROADCAST,
                      reinterpret_cast<const char *>(&value), sizeof value) == 0;
}

bool broadcast(qintptr descriptor) {
  return intOption(descriptor, SOL_SOCKET, SO_BROADCAST) > 0;
}

int setReceiveBuffer(qintptr descriptor, int bytes) {
  // Windows holds up to the size asked for and reads it back as it was set.
  (void)::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_RCVBUF,
                     reinterpret_cast<const char *>(&bytes), sizeof bytes);
  return intOption(descriptor, SOL_SOCKET, SO_RCVBUF);
}

Bound bindUdp(quint16 port, bool reuseAddress) {
  const SOCKET fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (fd == INVALID_SOCKET) {
    return {-1, ::WSAGetLastError()};
  }
  const BOOL on = TRUE;
  u_long nonBlocking = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = ::htons(port);
  address.sin_addr.s_addr = ::htonl(INADDR_ANY);
  // Without address reuse the port is held exclusively, as a probe needs.
  const int exclusive = reuseAddress ? SO_REUSEADDR : SO_EXCLUSIVEADDRUSE;
  if (::setsockopt(fd, SOL_SOCKET, exclusive, reinterpret_cast<const char *>(&on), sizeof on) !=
          0 ||
      ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char *>(&on), sizeof on) !=
          0 ||
      // FIONBIO is an unsigned bit pattern; ioctlsocket takes it as a long.
      ::ioctlsocket(fd, static_cast<long>(FIONBIO), &nonBlocking) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
    const int error = ::WSAGetLastError();
    ::closesocket(fd);
    return {-1, error};
  }
  return {static_cast<qintptr>(fd), 0};
}

void closeDescriptor(qintptr descriptor) {
  ::closesocket(static_cast<SOCKET>(descriptor));
}

bool bindUdpSocket(QUdpSocket &socket, quint16 port, int &error) {
  // Qt reads the card a datagram arrived on (IP_PKTINFO, through WSARecvMsg) only on a socket it
  // made itself; a descriptor handed to it is read with WSARecvFrom, which loses it. So Qt binds,
  // and the system's reason is taken when Qt reports the failure, before anything else can
  // overwrite it. ShareAddress is SO_REUSEADDR here.
  error = 0;
  const QMetaObject::Connection taken =
      QObject::connect(&socket, &QUdpSocket::errorOccurred, [&error] { error = lastError(); });
  const bool bound =
      socket.bind(QHostAddress(QHostAddress::AnyIPv4), port, QAbstractSocket::ShareAddress);
  QObject::disconnect(taken);
  return bound;
}

bool addressInUse(int error) {
  return error == WSAEADDRINUSE;
}

bool sendBufferFull(int error) {
  return error == WSAEWOULDBLOCK;
}

int sendTo(qintptr descriptor, const char *data, std::size_t size, quint32 address, quint16 port,
           int interfaceIndex, qint64 &sent) {
  const SOCKET fd = static_cast<SOCKET>(descriptor);
  // The outgoing interface, in network byte order; 0 gives the choice back to the routing table.
  const DWORD index = ::htonl(static_cast<u_long>(interfaceIndex));
  if (::setsockopt(fd, IPPROTO_IP, IP_UNICAST_IF, reinterpret_cast<const char *>(&index),
                   sizeof index) != 0) {
    sent = 0;
    return ::WSAGetLastError();
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = ::htons(port);
  to.sin_addr.s_addr = ::htonl(address);
  const int result = ::sendto(fd, data, static_cast<int>(size), 0,
                              reinterpret_cast<const sockaddr *>(&to), sizeof to);
  if (result == SOCKET_ERROR) {
    sent = 0;
    return ::WSAGetLastError();
  }
  sent = result;
  return 0;
}

bool receivesMany() {
  return false;
}

int receiveMany(qintptr, char *, std::size_t, int, Received *, int &error) {
  error = 0;
  return 0;
}

int lastError() {
  return ::WSAGetLastError();
}

} // namespace vostrel::native
