// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_list.hpp"
#include "discovery/datagram_batch.hpp"
#include "discovery/interface_description.hpp"
#include "discovery/interfaces.hpp"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vostrel {

enum class SocketEvent { Read, Writable, ReadClosed, Closed };

// The answers one request may bring back at once: as many as the device list holds.
inline constexpr int kBurstAnswers = static_cast<int>(DeviceList::Limits{}.maxRows);
// What the system charges for one waiting answer of a few hundred bytes, its bookkeeping included
// (Linux: 832 bytes for an answer of 60 bytes).
inline constexpr int kQueuedAnswerBytes = 1024;
// The receive queue that holds a whole burst, so that no answer is lost while the event loop is
// busy elsewhere. It takes memory only while datagrams wait in it.
inline constexpr int kBurstReceiveBufferBytes = kBurstAnswers * kQueuedAnswerBytes;

struct Datagram {
  QByteArray payload;
  QHostAddress sender;
  quint16 senderPort = 0;
  // The index of the local interface the datagram arrived on; 0 when the system did not say.
  int interfaceIndex = 0;
};

// The outcome of one send: the bytes handed to the system, or 0 and the system's reason.
struct SendAttempt {
  std::int64_t bytes = 0;
  QString error;
  // The system's send buffer was full (EAGAIN): nothing is wrong, the same send may succeed a
  // moment later. A paced sweep waits and retries instead of counting it as a failure.
  bool bufferFull = false;

  [[nodiscard]] bool failed() const { return !error.isEmpty(); }
};

// What the socket layer raises when it refuses a port or a bind at once.
class SocketError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One bound UDP socket. Events, errors and the end of its event stream arrive as signals on the
// event loop; after reporting an error the socket closes itself, and the end follows exactly once.
class DatagramSocket : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Permits or forbids sending to broadcast addresses.
  virtual void setBroadcastEnabled(bool enabled) = 0;
  // Whether sending to broadcast addresses is permitted, as the system reports it now.
  [[nodiscard]] virtual bool broadcastEnabled() const = 0;
  // The bound port; for a bind to port 0, the port the system chose.
  [[nodiscard]] virtual std::int64_t localPort() const = 0;
  // Sends one datagram and returns the bytes handed to the system, or 0 when it was not sent
  // (the error, the close and the end then follow on the event loop, after this returns).
  // Throws SocketError at once for a port outside 0..65535.
  std::int64_t send(const QByteArray &payload, const QHostAddress &to, std::int64_t port) {
    const SendAttempt attempt = sendVia(payload, to, port, 0);
    if (attempt.failed()) {
      failLater(attempt.error);
    }
    return attempt.bytes;
  }
  // Sends one datagram out of the interface with index `interfaceIndex` (0: where the routing
  // table says). A failure is only returned: the socket stays open, the caller decides.
  // Throws SocketError at once for a port outside 0..65535.
  [[nodiscard]] virtual SendAttempt sendVia(const QByteArray &payload, const QHostAddress &to,
                                            std::int64_t port, int interfaceIndex) = 0;
  // Ends the socket for an error its user met: the error, the close and the end follow on the
  // event loop, after this returns. Does nothing on a closed or already failing socket.
  virtual void failLater(const QString &message) = 0;
  // Takes one waiting datagram whole, or nothing when none is waiting.
  [[nodiscard]] virtual std::optional<Datagram> receive() = 0;
  // Empties `batch`, then takes waiting datagrams whole into it, in order, up to `most`, with as
  // few calls to the system as the socket can; returns how many. For a reader that handles every
  // datagram of a wake-up at once: it raises read events as receive() does, and a failure ends
  // the socket the same way.
  virtual std::size_t receiveBatch(DatagramBatch &batch, std::size_t most) {
    batch.clear();
    while (batch.size() < most) {
      std::optional<Datagram> datagram = receive();
      if (!datagram) {
        break;
      }
      batch.add({batch.keep(std::move(datagram->payload)), datagram->sender.toIPv4Address(),
                 datagram->senderPort, datagram->interfaceIndex});
    }
    return batch.size();
  }
  // Closes the socket and delivers the end before returning; closing again does nothing.
  virtual void close() = 0;
  [[nodiscard]] virtual bool isOpen() const = 0;

  // Whether another socket held the port just before this one was bound to it: with address
  // reuse on, answers sent to the port may then go to that other socket instead.
  [[nodiscard]] bool portHeldElsewhere() const noexcept { return portHeldElsewhere_; }
  void setPortHeldElsewhere(bool held) noexcept { portHeldElsewhere_ = held; }

  // The bytes of datagrams the system lets wait to be read, as it granted them at the bind
  // (its own bookkeeping included); -1 when it did not say.
  [[nodiscard]] std::int64_t receiveBufferBytes() const noexcept { return receiveBufferBytes_; }
  void setReceiveBufferBytes(std::int64_t bytes) noexcept { receiveBufferBytes_ = bytes; }

Q_SIGNALS:
  // A read event says one datagram is waiting; another follows while datagrams still wait.
  void eventRaised(vostrel::SocketEvent event);
  void errorOccurred(const QString &message);
  void ended();

private:
  bool portHeldElsewhere_ = false;
  std::int64_t receiveBufferBytes_ = -1;
};

// Creates bound sockets: the one seam between the page and the operating system's sockets.
class SocketLayer {
public:
  virtual ~SocketLayer() = default;

  // Receives the bound socket, or nullptr and the system's error text.
  using BindDone = std::function<void(std::unique_ptr<DatagramSocket> socket, QString error)>;

  // Requests a socket bound to 0.0.0.0:port with address reuse on, port reuse off and a
  // multicast TTL of 1. Throws SocketError at once for a port outside 0..65535; otherwise
  // `done` runs exactly once, either before bind() returns or later on the event loop.
  virtual void bind(std::int64_t port, BindDone done) = 0;

  // The interfaces a discovery request goes out on now, in sending order.
  [[nodiscard]] virtual std::vector<BroadcastLink> broadcastLinks() const {
    return eligibleBroadcastLinks();
  }

  // The local interface with this index (a datagram's interfaceIndex) as the system holds it
  // now: its name and IPv4 networks; nothing when there is none.
  [[nodiscard]] virtual std::optional<InterfaceDescription> describeInterface(int index) const;

  // The computer's links, up or down, loopback aside, each with its IPv4 networks.
  [[nodiscard]] virtual std::vector<LinkNetworks> localLinks() const;
};

} // namespace vostrel
