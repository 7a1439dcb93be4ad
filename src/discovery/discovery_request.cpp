// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/discovery_request.hpp"

#include "core/console_text.hpp"
#include "core/protocol.hpp"

#include <QStringList>

#include <string>

namespace vostrel {

namespace {

// Sends the discovery request as a broadcast, one copy per link, and words the console lines about
// sending, binding and receiving. sendDiscoveryRequest() passes its lines to the caller's sink and
// counts attempts, deliveries and refusals in the outcome it returns. The UnsentRequest choice
// decides whether a request that no link took also ends the socket.
std::string destination(std::int64_t port) {
  return std::string(kBroadcastAddress) + ":" + std::to_string(port);
}

std::string sentLine(std::int64_t bytes, std::int64_t port) {
  return "Sent " + std::to_string(bytes) + " bytes to " + destination(port);
}

} // namespace

RequestOutcome sendDiscoveryRequest(DatagramSocket &socket, std::int64_t port,
                                    const std::vector<BroadcastLink> &links, const LineSink &sink,
                                    UnsentRequest unsent) {
  const QByteArray payload(kDiscoveryRequest.data(),
                           static_cast<qsizetype>(kDiscoveryRequest.size()));
  const QHostAddress broadcast(QHostAddress::Broadcast);
  const bool keepSocket = unsent == UnsentRequest::keepSocket;
  RequestOutcome outcome;
  // With no links, one copy goes where the routing table says. In the branch that may end the
  // socket, send() itself arranges the failure and returns only the byte count, so firstError
  // stays empty.
  if (links.empty()) {
    outcome.attempted = 1;
    if (keepSocket) {
      const SendAttempt attempt = socket.sendVia(payload, broadcast, port, 0);
      outcome.bytesSent = attempt.bytes;
      outcome.firstError = attempt.error;
    } else {
      outcome.bytesSent = socket.send(payload, broadcast, port);
    }
    outcome.delivered = outcome.bytesSent > 0 ? 1 : 0;
    sink(sentLine(outcome.bytesSent, port));
    return outcome;
  }

  // Refusals are held back until a copy goes out: when none does, the console shows the
  // single-send failure path alone, as on a machine with one link.
  QStringList refusals;
  for (const BroadcastLink &link : links) {
    const SendAttempt attempt = socket.sendVia(payload, broadcast, port, link.index);
    ++outcome.attempted;
    if (attempt.failed()) {
      if (outcome.firstError.isEmpty()) {
        outcome.firstError = attempt.error;
      }
      outcome.refusedLinks.emplace_back(link.name, attempt.error);
      refusals.append(QStringLiteral("Could not send via %1: %2").arg(link.name, attempt.error));
      // Taking the line out of the list as it is printed keeps it from being printed again.
      // Example without keepSocket: links A and C refuse, B accepts; A's refusal waits, B's
      // success prints it and then the "Sent" line, and C's is printed at once.
      if (outcome.delivered > 0 || keepSocket) {
        sink(refusals.takeLast().toStdString());
      }
      continue;
    }
    if (outcome.delivered++ == 0) {
      for (const QString &refusal : std::as_const(refusals)) {
        sink(refusal.toStdString());
      }
      refusals.clear();
      // Holds the size of the first copy that went out, not a sum over the links.
      outcome.bytesSent = attempt.bytes;
      sink(sentLine(attempt.bytes, port));
    } else {
      sink("Also sent " + std::to_string(attempt.bytes) + " bytes to " + destination(port) +
           " via " + link.name.toStdString());
    }
  }
  // Every link refused: the held refusals are dropped unprinted, and the first error ends the
  // socket later on the event loop, after this function has returned.
  if (outcome.delivered == 0 && !keepSocket) {
    sink(sentLine(0, port));
    socket.failLater(outcome.firstError);
  }
  return outcome;
}

void printSocketBound(std::int64_t port, bool portHeldElsewhere) {
  printLatin1Line("Socket bound to port " + std::to_string(port));
  if (portHeldElsewhere) {
    printLatin1Line("Port " + std::to_string(port) +
                    " is also bound by another program: answers may go to it instead");
  }
}

void printReceivedResponse(std::string_view text, std::string_view sender) {
  std::string line;
  // The fixed words take 25 characters, so 32 leaves room for the whole line in one allocation.
  line.reserve(text.size() + sender.size() + 32);
  line += "Received response: ";
  line += text;
  line += " from ";
  line += sender;
  printLatin1Line(line);
}

} // namespace vostrel
