#include "discovery/discovery_request.hpp"

#include "core/protocol.hpp"

#include <QStringList>

#include <string>

namespace vostrel {

namespace {

std::string destination(std::int64_t port) {
  return std::string(kBroadcastAddress) + ":" + std::to_string(port);
}

std::string sentLine(std::int64_t bytes, std::int64_t port) {
  return "Sent " + std::to_string(bytes) + " bytes to " + destination(port);
}

} // namespace

RequestOutcome sendDiscoveryRequest(DatagramSocket &socket, std::int64_t port,
                                    const std::vector<BroadcastLink> &links, const LineSink &sink) {
  const QByteArray payload(kDiscoveryRequest.data(),
                           static_cast<qsizetype>(kDiscoveryRequest.size()));
  const QHostAddress broadcast(QHostAddress::Broadcast);
  RequestOutcome outcome;
  if (links.empty()) {
    outcome.attempted = 1;
    outcome.bytesSent = socket.send(payload, broadcast, port);
    outcome.delivered = outcome.bytesSent > 0 ? 1 : 0;
    sink(sentLine(outcome.bytesSent, port));
    return outcome;
  }

  // Refusals are held back until a copy goes out: when none does, the console shows the
  // single-send failure path alone, as on a machine with one link.
  QStringList refusals;
  QString firstError;
  for (const BroadcastLink &link : links) {
    const SendAttempt attempt = socket.sendVia(payload, broadcast, port, link.index);
    ++outcome.attempted;
    if (attempt.failed()) {
      if (firstError.isEmpty()) {
        firstError = attempt.error;
      }
      refusals.append(QStringLiteral("Could not send via %1: %2").arg(link.name, attempt.error));
      if (outcome.delivered > 0) {
        sink(refusals.takeLast().toStdString());
      }
      continue;
    }
    if (outcome.delivered++ == 0) {
      for (const QString &refusal : std::as_const(refusals)) {
        sink(refusal.toStdString());
      }
      refusals.clear();
      outcome.bytesSent = attempt.bytes;
      sink(sentLine(attempt.bytes, port));
    } else {
      sink("Also sent " + std::to_string(attempt.bytes) + " bytes to " + destination(port) +
           " via " + link.name.toStdString());
    }
  }
  if (outcome.delivered == 0) {
    sink(sentLine(0, port));
    socket.failLater(firstError);
  }
  return outcome;
}

} // namespace vostrel
