// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "discovery/datagram_socket.hpp"

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vostrel::test {

// A scripted socket: records what is sent, delivers datagrams the test hands it, and fails
// on demand the way the real layer does (0 bytes, then the error, the close and the end).
class FakeSocket final : public DatagramSocket {
  Q_OBJECT
public:
  struct Sent {
    QByteArray payload;
    QHostAddress to;
    std::int64_t port;
    int interfaceIndex;
  };

  explicit FakeSocket(std::int64_t port) : boundPort_(port) {}

  void setBroadcastEnabled(bool enabled) override;
  [[nodiscard]] bool broadcastEnabled() const override { return open_ && broadcast_; }
  [[nodiscard]] std::int64_t localPort() const override { return boundPort_; }
  [[nodiscard]] vostrel::SendAttempt sendVia(const QByteArray &payload, const QHostAddress &to,
                                             std::int64_t port, int interfaceIndex) override;
  void failLater(const QString &message) override;
  [[nodiscard]] std::optional<Datagram> receive() override;
  void close() override;
  [[nodiscard]] bool isOpen() const override { return open_; }

  // Queues a datagram that arrived on interface `interfaceIndex` (0: the system did not say)
  // and raises read events until every waiting datagram has been read.
  void deliver(const QByteArray &payload, const QString &sender = QStringLiteral("192.168.1.20"),
               int interfaceIndex = 0);
  // Queues several datagrams at once, then raises the read events.
  void deliverAll(const std::vector<QByteArray> &payloads,
                  const QString &sender = QStringLiteral("192.168.1.20"), int interfaceIndex = 0);
  // Raises one event of any kind, as the system would.
  void raise(SocketEvent event) { Q_EMIT eventRaised(event); }
  // The next send reports 0 bytes; the error, close and end follow on the event loop.
  void failNextSend(const QString &error) { nextSendError_ = error; }
  // Every send out of the interface `index` fails with `error`, as when a firewall drops it.
  void refuseSendsVia(int index, const QString &error) { refusedLinks_[index] = error; }
  // Sends out of the interface `index` go again.
  void allowSendsVia(int index) { refusedLinks_.erase(index); }
  // Every send to `address` fails with `error`, as when no route leads there.
  void refuseSendsTo(const QHostAddress &address, const QString &error) {
    refusedDestinations_[address.toIPv4Address()] = error;
  }
  // The next `count` sends find the system's send buffer full and send nothing.
  void fillSendBuffer(int count) { fullBufferSends_ = count; }
  // The next receive fails the same way.
  void failNextReceive(const QString &error) { nextReceiveError_ = error; }
  // Makes the broadcast option refuse to turn on, as some systems may.
  void refuseBroadcast() { refuseBroadcast_ = true; }

  std::vector<Sent> sent;

private:
  void pump();

  std::int64_t boundPort_;
  bool open_ = true;
  bool broadcast_ = false;
  bool refuseBroadcast_ = false;
  std::deque<Datagram> waiting_;
  std::optional<QString> nextSendError_;
  std::map<int, QString> refusedLinks_;
  std::map<quint32, QString> refusedDestinations_;
  int fullBufferSends_ = 0;
  bool failing_ = false;
  std::optional<QString> nextReceiveError_;
};

// A scripted socket layer. Binds complete before bind() returns unless `deferBinds` is set;
// then the test completes them with completeBind().
class FakeSocketLayer final : public SocketLayer {
public:
  void bind(std::int64_t port, BindDone done) override;
  // Answers from `interfaces`, the test's own network cards; counts every question.
  [[nodiscard]] std::optional<InterfaceDescription> describeInterface(int index) const override;
  [[nodiscard]] std::vector<vostrel::BroadcastLink> broadcastLinks() const override {
    return links;
  }
  // The cards of `interfaces`, each with its networks.
  [[nodiscard]] std::vector<vostrel::LinkNetworks> localLinks() const override;

  // Completes the oldest deferred bind, with a socket or with the error.
  void completeBind(const std::optional<QString> &error = std::nullopt);
  // Every later bind of `port` fails with `error` (as when another process holds the port).
  void refuseBindOf(std::int64_t port, const QString &error) { refused_.push_back({port, error}); }

  [[nodiscard]] FakeSocket *lastSocket() const { return lastSocket_; }
  // The last socket while it is open: what its user may still send through and read from.
  [[nodiscard]] FakeSocket *openSocket() const {
    return lastSocket_ != nullptr && lastSocket_->isOpen() ? lastSocket_.data() : nullptr;
  }
  [[nodiscard]] std::size_t pendingBinds() const { return pending_.size(); }

  bool deferBinds = false;
  // New sockets refuse to turn the broadcast option on.
  bool refuseBroadcast = false;
  // Every port asked for, refused ones included.
  std::vector<std::int64_t> bindRequests;
  // The interfaces describeInterface() knows, by index.
  std::map<int, InterfaceDescription> interfaces;
  mutable int interfaceQuestions = 0;
  // The machine's eligible interfaces, in sending order; none by default (a single send).
  std::vector<vostrel::BroadcastLink> links;
  // Ports that another program holds, so that new sockets on them say so.
  std::vector<std::int64_t> portsHeldElsewhere;
  // Shapes each new socket before its user gets it (to fail its very first send).
  std::function<void(FakeSocket &)> onNewSocket;

private:
  struct Pending {
    std::int64_t port;
    BindDone done;
  };
  struct Refusal {
    std::int64_t port;
    QString error;
  };
  void finish(Pending pending, const std::optional<QString> &error);

  std::deque<Pending> pending_;
  std::vector<Refusal> refused_;
  // Null once the page has deleted the socket.
  QPointer<FakeSocket> lastSocket_;
  std::int64_t nextEphemeral_ = 0;
};

} // namespace vostrel::test
