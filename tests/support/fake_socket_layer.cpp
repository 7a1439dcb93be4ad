// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "fake_socket_layer.hpp"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <string>

namespace vostrel::test {

// Stands in for the network in tests: binds hand out sockets held in memory, sends are recorded or
// refused as scripted, and incoming datagrams wait in a queue the test fills. A bind reaches
// finish() at once or through completeBind(), and finish() passes ownership of the new socket to
// the callback. Delivered datagrams raise read events, on which the socket's user calls receive().
// A scripted receive failure goes through failLater(), which reports it and closes the socket from
// the event loop.
void FakeSocket::setBroadcastEnabled(bool enabled) {
  broadcast_ = enabled && !refuseBroadcast_;
}

SendAttempt FakeSocket::sendVia(const QByteArray &payload, const QHostAddress &to,
                                std::int64_t port, int interfaceIndex) {
  if (port < 0 || port > 65535) {
    throw SocketError("Invalid port " + std::to_string(port) + ": a UDP port is 0 to 65535");
  }
  if (!open_) {
    return {0, QStringLiteral("Socket closed")};
  }
  if (nextSendError_) {
    // The exchange empties the script as it is used, so only one send fails this way.
    return {0, *std::exchange(nextSendError_, std::nullopt)};
  }
  if (const auto refused = refusedLinks_.find(interfaceIndex); refused != refusedLinks_.end()) {
    return {0, refused->second};
  }
  if (const auto refused = refusedDestinations_.find(to.toIPv4Address());
      refused != refusedDestinations_.end()) {
    return {0, refused->second};
  }
  // Tested last, so a send refused above does not use up the count.
  if (fullBufferSends_ > 0) {
    --fullBufferSends_;
    return {0, QStringLiteral("Resource temporarily unavailable"), true};
  }
  sent.push_back({payload, to, port, interfaceIndex});
  return {payload.size(), {}};
}

std::optional<Datagram> FakeSocket::receive() {
  if (!open_ || waiting_.empty()) {
    return std::nullopt;
  }
  // Reached only with a datagram waiting, which stays queued: pump() then sees no progress and
  // stops.
  if (nextReceiveError_) {
    failLater(*std::exchange(nextReceiveError_, std::nullopt));
    return std::nullopt;
  }
  Datagram datagram = std::move(waiting_.front());
  waiting_.pop_front();
  return datagram;
}

void FakeSocket::close() {
  if (!open_) {
    return;
  }
  // Cleared before ended() goes out, so a handler that calls close() again returns early and the
  // signal is not repeated.
  open_ = false;
  waiting_.clear();
  Q_EMIT ended();
}

void FakeSocket::deliver(const QByteArray &payload, const QString &sender, int interfaceIndex) {
  deliverAll({payload}, sender, interfaceIndex);
}

void FakeSocket::deliverAll(const std::vector<QByteArray> &payloads, const QString &sender,
                            int interfaceIndex) {
  for (const QByteArray &payload : payloads) {
    waiting_.push_back({payload, QHostAddress(sender), 30303, interfaceIndex});
  }
  pump();
}

void FakeSocket::pump() {
  // One read event per waiting datagram, as long as the handler keeps reading.
  while (open_ && !waiting_.empty()) {
    // Three datagrams read one per event raise three events; a handler that reads nothing would
    // otherwise loop forever.
    const std::size_t before = waiting_.size();
    Q_EMIT eventRaised(SocketEvent::Read);
    if (waiting_.size() == before) {
      break;
    }
  }
}

void FakeSocket::failLater(const QString &message) {
  // The first failure wins: later ones are dropped while it is on its way.
  if (!open_ || std::exchange(failing_, true)) {
    return;
  }
  QPointer<FakeSocket> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, message] {
        // The socket may have been closed since the call was queued; then no error is reported.
        if (self && self->open_) {
          Q_EMIT self->errorOccurred(message);
          self->close();
        }
      },
      Qt::QueuedConnection);
}

void FakeSocketLayer::bind(std::int64_t port, BindDone done) {
  // Recorded before the range check, so a port that throws is listed too.
  bindRequests.push_back(port);
  if (port < 0 || port > 65535) {
    throw SocketError("Invalid port " + std::to_string(port) + ": a UDP port is 0 to 65535");
  }
  Pending pending{port, std::move(done)};
  // A deferred bind skips the refusals below; its outcome is whatever completeBind() is given.
  if (deferBinds) {
    pending_.push_back(std::move(pending));
    return;
  }
  std::optional<QString> error;
  for (const Refusal &refusal : refused_) {
    if (refusal.port == port) {
      // No break, so the latest refusal of a port replaces earlier ones.
      error = refusal.error;
    }
  }
  finish(std::move(pending), error);
}

std::optional<InterfaceDescription> FakeSocketLayer::describeInterface(int index) const {
  ++interfaceQuestions;
  const auto known = interfaces.find(index);
  if (known == interfaces.end()) {
    return std::nullopt;
  }
  return known->second;
}

std::vector<LinkNetworks> FakeSocketLayer::localLinks() const {
  std::vector<LinkNetworks> cards;
  for (const auto &[index, card] : interfaces) {
    cards.push_back({card.name.toStdString(), index, card.networks});
  }
  return cards;
}

void FakeSocketLayer::completeBind(const std::optional<QString> &error) {
  if (pending_.empty()) {
    return;
  }
  Pending pending = std::move(pending_.front());
  // Removed before the callback runs, so a bind made from inside it queues behind the rest.
  pending_.pop_front();
  finish(std::move(pending), error);
}

void FakeSocketLayer::finish(Pending pending, const std::optional<QString> &error) {
  if (error) {
    pending.done(nullptr, *error);
    return;
  }
  // Like the system, a bind to port 0 gets an ephemeral port of its own.
  const std::int64_t port = pending.port == 0 ? 49152 + nextEphemeral_++ : pending.port;
  auto socket = std::make_unique<FakeSocket>(port);
  lastSocket_ = socket.get();
  if (refuseBroadcast) {
    socket->refuseBroadcast();
  }
  // Compares the port asked for, so a bind to 0 that receives 49152 does not match a listed 49152.
  socket->setPortHeldElsewhere(std::find(portsHeldElsewhere.begin(), portsHeldElsewhere.end(),
                                         pending.port) != portsHeldElsewhere.end());
  if (onNewSocket) {
    onNewSocket(*socket);
  }
  pending.done(std::move(socket), QString());
}

} // namespace vostrel::test
