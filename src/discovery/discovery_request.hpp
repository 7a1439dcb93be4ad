// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "discovery/datagram_socket.hpp"
#include "discovery/interfaces.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace vostrel {

// Receives each console line of a send as UTF-8 text, not yet escaped for a terminal.
using LineSink = std::function<void(std::string_view utf8Line)>;

struct RequestOutcome {
  // What the "Sent" line reports: the size of the request once one copy went out, else 0.
  std::int64_t bytesSent = 0;
  // Datagrams tried and datagrams handed to the system.
  int attempted = 0;
  int delivered = 0;
  // The system's reason for the first copy that did not go out; empty when every copy went.
  QString firstError;
  // Each link that refused its copy, by name, with the system's reason.
  std::vector<std::pair<QString, QString>> refusedLinks;
};

// What a request that no link took does to the socket.
enum class UnsentRequest {
  // The socket fails with the reason (error, close and end follow), as for any failed send.
  failSocket,
  // The socket stays open and the caller decides: other datagrams (unicast requests to known
  // addresses) may still go out and their answers come in.
  keepSocket,
};

// Broadcasts the discovery request to 255.255.255.255:`port` through `socket`, once on each of
// `links` in their order, or once where the routing table says when `links` is empty. Lines:
// "Sent 28 bytes to 255.255.255.255:P" for the first copy that goes out, "Also sent 28 bytes to
// 255.255.255.255:P via NAME" for each further one, "Could not send via NAME: REASON" for a
// link that refused while another took it. When no copy goes out, only "Sent 0 bytes to ..." is
// printed and, with UnsentRequest::failSocket, the socket is failed with the first reason (error,
// close and end follow on the event loop), as for a single send. With keepSocket every refusal is
// printed as it happens and the socket is never failed. Throws SocketError for a port outside
// 0..65535 before anything is sent or printed.
RequestOutcome sendDiscoveryRequest(DatagramSocket &socket, std::int64_t port,
                                    const std::vector<BroadcastLink> &links, const LineSink &sink,
                                    UnsentRequest unsent = UnsentRequest::failSocket);

// The console lines that every program on the discovery socket prints the same way: the bind
// (with the warning when another program also holds the port), and an answer as it arrived.
void printSocketBound(std::int64_t port, bool portHeldElsewhere);
void printReceivedResponse(std::string_view text, std::string_view sender);

} // namespace vostrel
