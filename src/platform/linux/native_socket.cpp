// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/native_socket.hpp"

#include <QUdpSocket>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vostrel::native {

namespace {

// Reads an integer socket option, or -1 when the system refuses.
[[nodiscard]] int intOption(qintptr descriptor, int level, int name) {
  int value = 0;
  // In and out: getsockopt reads the room available here and writes back how much it filled in.
  socklen_t length = sizeof value;
  if (::getsockopt(static_cast<int>(descriptor), level, name, &value, &length) != 0) {
    return -1;
  }
  return value;
}

} // namespace

bool setBroadcast(qintptr descriptor, bool enabled) {
  const int value = enabled ? 1 : 0;
  return ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_BROADCAST, &value,
                      sizeof value) == 0;
}

// A refused query (-1) and an option that is off (0) both read as false, so false alone doesn't
// prove that broadcasting is off.
bool broadcast(qintptr descriptor) {
  return intOption(descriptor, SOL_SOCKET, SO_BROADCAST) > 0;
}

// The request is halved first so that `bytes` and the result are in the same terms: 1,000,000 is
// asked for as 500,000, doubled by the kernel, and read back as 1,000,000 when granted in full.
int setReceiveBuffer(qintptr descriptor, int bytes) {
  const int fd = static_cast<int>(descriptor);
  // Linux doubles the value it is given, for its bookkeeping, counts each queued datagram with
  // that bookkeeping against the doubled value and reads the doubled value back.
  const int asked = bytes / 2;
  // With CAP_NET_ADMIN the size is not capped at net.core.rmem_max.
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0) {
    // Capped at net.core.rmem_max without a word: what was granted is read back below.
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
  }
  return intOption(descriptor, SOL_SOCKET, SO_RCVBUF);
}

// On success the caller owns the descriptor and must close it or hand it on; on failure nothing is
// left open.
Bound bindUdp(quint16 port, bool reuseAddress) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return {-1, errno};
  }
  const int on = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // The order matters: SO_REUSEADDR counts when the address is claimed, so it has to precede bind,
  // and IP_PKTINFO is on before the first datagram can arrive. The first failing call ends the
  // chain, leaving its own code in errno.
  if ((reuseAddress && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) ||
      ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return {-1, error};
  }
  return {fd, 0};
}

void closeDescriptor(qintptr descriptor) {
  ::close(static_cast<int>(descriptor));
}

bool bindUdpSocket(QUdpSocket &socket, quint16 port, int &error) {
  // Bound here and handed to Qt, which still reads each datagram's interface on it: binding
  // through Qt would lose the system's own error code.
  const Bound bound = bindUdp(port, true);
  error = bound.error;
  if (bound.descriptor < 0) {
    return false;
  }
  // From success on, `socket` owns the descriptor and closes it; until then it is still ours,
  // hence the close on the failure path.
  if (!socket.setSocketDescriptor(bound.descriptor, QAbstractSocket::BoundState)) {
    closeDescriptor(bound.descriptor);
    // Zero tells the caller that the system's bind succeeded and that the reason has to be asked
    // of `socket`.
    error = 0;
    return false;
  }
  return true;
}

bool addressInUse(int error) {
  return error == EADDRINUSE;
}

bool sendBufferFull(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

int sendTo(qintptr descriptor, const char *data, std::size_t size, quint32 address, quint16 port,
           int interfaceIndex, qint64 &sent) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(address);
  // iovec has no const form; sendmsg only reads from the buffer.
  iovec part{const_cast<char *>(data), size};
  msghdr message{};
  message.msg_name = &to;
  message.msg_namelen = sizeof to;
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  // IP_PKTINFO with an interface index sends out of that interface whatever the routing table
  // says, and needs no privileges (SO_BINDTODEVICE would).
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  // With index 0 no control data is attached, and the routing table picks the interface.
  if (interfaceIndex != 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counts: on a 64-bit system 16 bytes
    // of header and 12 of in_pktinfo give a length of 28 in a buffer of 32.
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = interfaceIndex;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
  }
  ssize_t result = -1;
  // A signal that arrives before anything was sent fails the call with EINTR; repeating it cannot
  // send the datagram twice.
  do {
    result = ::sendmsg(static_cast<int>(descriptor), &message, MSG_NOSIGNAL);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    sent = 0;
    return errno;
  }
  sent = result;
  return 0;
}

bool receivesMany() {
  return true;
}

int receiveMany(qintptr descriptor, char *slots, std::size_t slotBytes, int count,
                Received *received, int &error) {
  error = 0;
  constexpr std::size_t kMostAtOnce = 64;
  // A negative count becomes 0, and a count of 200 becomes 64, so a full batch may leave datagrams
  // waiting for another call. `slots` and `received` need room for as many entries as are wanted
  // here.
  const std::size_t wanted = std::min(static_cast<std::size_t>(std::max(count, 0)), kMostAtOnce);
  std::array<mmsghdr, kMostAtOnce> messages{};
  std::array<iovec, kMostAtOnce> parts{};
  std::array<sockaddr_in, kMostAtOnce> senders{};
  // The macros read cmsghdr structures straight out of these bytes, which a plain char array would
  // not be aligned for.
  struct alignas(cmsghdr) Control {
    char bytes[CMSG_SPACE(sizeof(in_pktinfo))];
  };
  std::array<Control, kMostAtOnce> controls{};
  for (std::size_t i = 0; i < wanted; ++i) {
    parts[i] = {slots + i * slotBytes, slotBytes};
    msghdr &header = messages[i].msg_hdr;
    header.msg_name = &senders[i];
    header.msg_namelen = sizeof senders[i];
    header.msg_iov = &parts[i];
    header.msg_iovlen = 1;
    header.msg_control = controls[i].bytes;
    header.msg_controllen = sizeof controls[i].bytes;
  }
  int taken = -1;
  do {
    // MSG_DONTWAIT keeps the call from waiting even on a blocking descriptor; it returns with what
    // is already queued.
    taken = ::recvmmsg(static_cast<int>(descriptor), messages.data(), static_cast<unsigned>(wanted),
                       MSG_DONTWAIT, nullptr);
  } while (taken < 0 && errno == EINTR);
  if (taken < 0) {
    // An empty queue is an ordinary outcome, so `error` stays 0.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return 0;
    }
    error = errno;
    return -1;
  }
  // Only the first `taken` entries were filled in; later elements of `received` keep their old
  // contents.
  for (std::size_t i = 0; i < static_cast<std::size_t>(taken); ++i) {
    msghdr &header = messages[i].msg_hdr;
    Received &out = received[i];
    out.size = messages[i].msg_len;
    out.sender = ntohl(senders[i].sin_addr.s_addr);
    out.senderPort = ntohs(senders[i].sin_port);
    // Reset because the caller may reuse the array, and a datagram without packet information must
    // not keep an earlier one's interface.
    out.interfaceIndex = 0;
    for (cmsghdr *part = CMSG_FIRSTHDR(&header); part != nullptr;
         part = CMSG_NXTHDR(&header, part)) {
      if (part->cmsg_level == IPPROTO_IP && part->cmsg_type == IP_PKTINFO) {
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(part), sizeof info);
        out.interfaceIndex = info.ipi_ifindex;
      }
    }
  }
  return taken;
}

// Meaningful only straight after the failed call, since later library calls may change errno.
int lastError() {
  return errno;
}

} // namespace vostrel::native
