#pragma once
// INTERIM until the per-interface send lands on main: same names, one broadcast.
#include "core/protocol.hpp"
#include "discovery/datagram_socket.hpp"
#include "discovery/interfaces.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace vostrel {
using LineSink = std::function<void(std::string_view utf8Line)>;
struct RequestOutcome {
  std::int64_t bytesSent = 0;
  int attempted = 0;
  int delivered = 0;
};
struct SendAttempt {
  std::int64_t bytes = 0;
  QString error;
  bool bufferFull = false;
  // The error text alone decides this, so whoever builds a failed attempt must fill it in.
  [[nodiscard]] bool failed() const { return !error.isEmpty(); }
};
inline RequestOutcome sendDiscoveryRequest(DatagramSocket &socket, std::int64_t port,
                                           const std::vector<BroadcastLink> &,
                                           const LineSink &sink) {
  const QByteArray payload(kDiscoveryRequest.data(),
                           static_cast<qsizetype>(kDiscoveryRequest.size()));
  RequestOutcome o;
  o.attempted = 1;
  o.bytesSent = socket.send(payload, QHostAddress(QHostAddress::Broadcast), port);
  // A return of -1 gives delivered 0, while bytesSent keeps the -1 and the line below prints it.
  o.delivered = o.bytesSent > 0 ? 1 : 0;
  sink("Sent " + std::to_string(o.bytesSent) + " bytes to 255.255.255.255:" +
       std::to_string(port));
  return o;
}
inline SendAttempt sendUnicastInterim(DatagramSocket &socket, const QByteArray &payload,
                                      const QHostAddress &to, std::int64_t port) {
  const std::int64_t bytes = socket.send(payload, to, port);
  return bytes > 0 ? SendAttempt{bytes, {}, false}
                   : SendAttempt{0, QStringLiteral("send failed"), false};
}
} // namespace vostrel
