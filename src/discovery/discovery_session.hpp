// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_list.hpp"
#include "discovery/datagram_socket.hpp"
#include "discovery/device_origins.hpp"
#include "discovery/discovery_request.hpp"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vostrel {

// How a sweep of unicast requests went, once every target had its turn.
struct SweepOutcome {
  std::size_t targets = 0;
  std::size_t delivered = 0;
  std::size_t failed = 0;
  // The first target that could not be reached and the system's reason: "10.0.0.7: REASON".
  QString firstFailure;
};

// One discovery on one bound port, the same for the window and the command-line scanner: the
// socket (bind, rebind), the request on every link and to unicast targets, the receive path
// (one datagram per read event; the request itself skipped; the answer logged, parsed and merged)
// and the device list with where each device answered. Front ends call down and hear back
// through the signals; each words its own lines about what changed.
//
// Console lines of its own: "Received response: ..." for each answer (when logging is on),
// "An error occurred: ..." for a socket error and "Socket closed." at the end of each socket.
class DiscoverySession final : public QObject {
  Q_OBJECT
public:
  explicit DiscoverySession(SocketLayer &layer, DeviceList::Limits limits = {},
                            QObject *parent = nullptr);
  // Closes the socket: its end is handled, and "Socket closed." printed, before this returns.
  ~DiscoverySession() override;

  DiscoverySession(const DiscoverySession &) = delete;
  DiscoverySession &operator=(const DiscoverySession &) = delete;

  // Closes the current socket, then asks for a new one bound to 0.0.0.0:`port` with broadcast
  // allowed. bound() or bindFailed() follows, before this returns or later on the event loop.
  // Throws SocketError when the layer refuses the port at once.
  void bind(std::int64_t port);
  // Closes the socket, if any; its end is handled before this returns. Safe inside a slot
  // connected to this session's signals.
  void close();
  // From a bind request until bound() or bindFailed().
  [[nodiscard]] bool binding() const noexcept { return binding_; }
  // The port the open socket is bound to (for a bind to 0, the system's choice), or nothing.
  [[nodiscard]] std::optional<std::int64_t> boundPort() const;
  // Whether there is an open socket that may send to broadcast addresses, as the system says now.
  [[nodiscard]] bool canBroadcast() const;
  // The port asked for in the bind of the last socket when the socket layer closed that socket
  // after an error; cleared by the next bind.
  [[nodiscard]] std::optional<std::int64_t> lostPort() const noexcept { return lostPort_; }
  // Whether another socket held the port just before the open one was bound to it.
  [[nodiscard]] bool portHeldElsewhere() const;
  // The bytes of answers the system lets wait in the open socket's receive queue, as it granted
  // them at the bind; -1 without an open socket or when the system did not say.
  [[nodiscard]] std::int64_t receiveBufferBytes() const;

  // The interfaces a request goes out on now, in sending order.
  [[nodiscard]] std::vector<BroadcastLink> broadcastLinks() const;
  // Broadcasts the request through the open socket, once on each of `links` (see
  // sendDiscoveryRequest for the lines and for `unsent`). Without an open socket nothing is sent
  // or printed. Throws SocketError for a port outside 0..65535.
  RequestOutcome broadcastRequest(std::int64_t port, const std::vector<BroadcastLink> &links,
                                  const LineSink &sink, UnsentRequest unsent);
  // Sends the request to each of `targets` (IPv4, host order) in turn, `rate` a second at most,
  // while answers keep coming in; a full send buffer makes it wait instead of failing. Each send
  // prints "Sent 28 bytes to A:P" or "Could not send to A:P: REASON" through `sink`; a failure
  // leaves the socket open. sweepFinished() follows once every target had its turn; a sweep
  // cut short by close() or a new sweep reports nothing.
  void sweep(std::vector<std::uint32_t> targets, std::int64_t port, int rate, LineSink sink);

  // Whether each answer is logged ("Received response: ...") before it is parsed; on at first.
  void setLogAnswers(bool log) noexcept { logAnswers_ = log; }

  // How answers are taken from the socket: one datagram per read event (the window, whose loop
  // must stay free for input and painting), or every waiting datagram of a wake-up in batches
  // (a reader with nothing else to do, such as the command-line scanner). Answers, lines and
  // signals are the same either way, in the same order.
  enum class ReceiveMode { OnePerEvent, Batched };
  void setReceiveMode(ReceiveMode mode) noexcept { receiveMode_ = mode; }

  [[nodiscard]] const DeviceList &devices() const noexcept { return devices_; }
  // Where each listed device answered from, row by row beside devices().
  [[nodiscard]] const DeviceOrigins &origins() const noexcept { return origins_; }
  // Empties the list and the origins; devicesCleared() follows.
  void clearDevices();
  // Makes room in the list for `rows` devices at once, for a front end that expects a burst.
  void reserveDevices(std::size_t rows) {
    rows = std::min(rows, devices_.limits().maxRows);
    devices_.reserve(rows);
    origins_.reserve(rows);
  }
  // Parses one answer (network text, one char per byte) from `sender`, which arrived on the
  // interface `interfaceIndex` (0 when unknown), and merges it into the list. Every received
  // answer goes through here.
  void parseAndAddOrUpdateDevice(std::string_view text, const QHostAddress &sender,
                                 int interfaceIndex = 0);
  // The same, with the sender as the receive path has it already: its text, as the "IP
  // Address" of a record that names none, and its IPv4 address when it has one.
  void parseAndAddOrUpdateDevice(std::string_view text, const std::string &senderText,
                                 std::optional<Ipv4Address> sender, int interfaceIndex);

Q_SIGNALS:
  // The new socket is open, allows broadcast and is read; `port` is the port asked for.
  void bound(std::int64_t port);
  void bindFailed(const QString &error);
  // The socket reported an error; the socket layer closes it, and socketClosed() follows.
  void socketFailed(const QString &message);
  // The end of a socket, whoever closed it; once per socket.
  void socketClosed();
  void sweepFinished(const vostrel::SweepOutcome &outcome);

  void devicesCleared();
  void deviceAppended(int row);
  void deviceReplaced(int row);
  // A merge of another row changed this row's origin marks.
  void deviceOriginChanged(int row);
  // The first answer since the list was emptied that the list's limits dropped.
  void listFull();

private:
  void completeBind(std::uint64_t generation, std::int64_t port,
                    std::unique_ptr<DatagramSocket> socket, const QString &error);
  void attachHandlers(DatagramSocket &socket);
  void handleSocketEvent(SocketEvent event);
  void receiveBatches(DatagramSocket &socket);
  // Logs, parses and merges one datagram; requests are skipped.
  void handleAnswer(std::string_view text, const std::string &senderText,
                    std::optional<Ipv4Address> sender, int interfaceIndex);
  void handleSocketEnd(const DatagramSocket &socket);
  void sendDueTargets();
  [[nodiscard]] DatagramSocket *openSocket() const noexcept;
  // Runs a handler of the socket's signals; the socket cannot be destroyed while one runs.
  template <typename Fn> void inSocketHandler(Fn &&fn);

  SocketLayer &layer_;
  DeviceList devices_;
  DeviceOrigins origins_;
  std::unique_ptr<DatagramSocket> socket_;
  // The port asked for in the bind of `socket_`.
  std::int64_t socketPort_ = 0;
  std::optional<std::int64_t> lostPort_;
  bool binding_ = false;
  std::uint64_t bindGeneration_ = 0;
  int socketHandlersRunning_ = 0;
  bool logAnswers_ = true;
  ReceiveMode receiveMode_ = ReceiveMode::OnePerEvent;
  DatagramBatch batch_;
  bool disposed_ = false;

  struct Sweep {
    std::vector<std::uint32_t> targets;
    std::int64_t port = 0;
    int rate = 1;
    LineSink sink;
    std::size_t next = 0;
    // Pacing: target number `paceBase` was due when `paceClock` started.
    std::size_t paceBase = 0;
    SweepOutcome outcome;
  };
  Sweep sweep_;
  QElapsedTimer paceClock_;
  QTimer paceTimer_;
};

} // namespace vostrel
