// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <cstddef>

class QUdpSocket;

namespace vostrel::native {

// Qt turns SO_BROADCAST on by itself for every UDP socket and cannot read it back, so the
// option is set and read on the descriptor. Both return false when the system refuses.
bool setBroadcast(qintptr descriptor, bool enabled);
[[nodiscard]] bool broadcast(qintptr descriptor);

// Asks the system to let `bytes` of datagrams wait to be read, counted as the system counts them
// (its bookkeeping included), and returns what it granted in the same terms, or -1 when it does
// not say. Beyond the limit it sets for ordinary programs only where the program may.
[[nodiscard]] int setReceiveBuffer(qintptr descriptor, int bytes);

struct Bound {
  qintptr descriptor = -1;
  // The system's error code when the bind failed, 0 otherwise.
  int error = 0;
};

// A UDP socket over IPv4 bound to 0.0.0.0:port, with SO_REUSEADDR as `reuseAddress` says,
// non-blocking, and asking the system for the interface each datagram arrives on. Binding
// here rather than through Qt keeps the system's own error code.
[[nodiscard]] Bound bindUdp(quint16 port, bool reuseAddress);
void closeDescriptor(qintptr descriptor);

// Binds `socket` as bindUdp binds, SO_REUSEADDR on, made in the way that lets Qt read the
// interface each datagram arrives on here. False when the bind failed, with the system's error
// code in `error`, or 0 there when only `socket` can say why.
[[nodiscard]] bool bindUdpSocket(QUdpSocket &socket, quint16 port, int &error);

// Whether a bind failed because some socket holds the address and port.
[[nodiscard]] bool addressInUse(int error);

// Whether a send failed only because the system's send buffer was full (the same send may
// succeed a moment later). The error codes differ by system: Windows has WSAEWOULDBLOCK.
[[nodiscard]] bool sendBufferFull(int error);

// Sends one datagram to an IPv4 address (host byte order), out of the interface `interfaceIndex`
// when it is not 0. Returns 0 and the bytes sent, or the system's error code.
[[nodiscard]] int sendTo(qintptr descriptor, const char *data, std::size_t size, quint32 address,
                         quint16 port, int interfaceIndex, qint64 &sent);

// One datagram that receiveMany took.
struct Received {
  std::size_t size = 0;
  // The sender's IPv4 address, host byte order.
  quint32 sender = 0;
  quint16 senderPort = 0;
  // The interface it arrived on; 0 when the system did not say.
  int interfaceIndex = 0;
};

// The most a UDP datagram over IPv4 carries: a slot this large never cuts one short.
inline constexpr std::size_t kLargestDatagram = 65536;

// Whether receiveMany takes several datagrams in one call to the system here.
[[nodiscard]] bool receivesMany();

// Takes up to `count` waiting datagrams in one call to the system, datagram i into
// `slots + i * slotBytes`, and describes each in `received`. Returns how many (0 when none was
// waiting), or -1 and the system's error code in `error`. Where receivesMany() is false it
// takes none and returns 0.
[[nodiscard]] int receiveMany(qintptr descriptor, char *slots, std::size_t slotBytes, int count,
                              Received *received, int &error);

// The last error code of a socket call on this thread.
[[nodiscard]] int lastError();

} // namespace vostrel::native
