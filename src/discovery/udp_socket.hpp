// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "discovery/datagram_socket.hpp"

#include <QTimer>
#include <QUdpSocket>

namespace vostrel {

// The socket layer over QUdpSocket. Binds synchronously, so `done` runs before bind() returns.
class UdpSocketLayer final : public SocketLayer {
public:
  // Read events raised back to back before the event loop gets a turn, so a flood of datagrams
  // cannot starve input and painting.
  static constexpr int kReadBatch = 64;
  // A batch also ends after this long: large datagrams cost far more to handle than small ones.
  static constexpr qint64 kReadBatchMilliseconds = 8;

  void bind(std::int64_t port, BindDone done) override;
};

class UdpSocket final : public DatagramSocket {
  Q_OBJECT
public:
  explicit UdpSocket(QObject *parent = nullptr);
  ~UdpSocket() override;

  // Binds 0.0.0.0:port; returns the system's error text, empty on success.
  [[nodiscard]] QString bind(quint16 port);

  void setBroadcastEnabled(bool enabled) override;
  [[nodiscard]] bool broadcastEnabled() const override;
  [[nodiscard]] std::int64_t localPort() const override;
  [[nodiscard]] SendAttempt sendVia(const QByteArray &payload, const QHostAddress &to,
                                    std::int64_t port, int interfaceIndex) override;
  void failLater(const QString &message) override;
  [[nodiscard]] std::optional<Datagram> receive() override;
  std::size_t receiveBatch(DatagramBatch &batch, std::size_t most) override;
  void close() override;
  [[nodiscard]] bool isOpen() const override { return open_; }

private:
  // Datagrams a batch takes in one call to the system, after the one read through Qt.
  static constexpr std::size_t kBatchSlots = 64;

  void pumpReadEvents();
  void fail(const QString &message);

  QUdpSocket socket_;
  QTimer pumpTimer_;
  bool open_ = false;
  bool failing_ = false;
  bool readSinceEvent_ = false;
  bool inCall_ = false;
  // errno as Qt's error signal found it inside our own receive call.
  int callError_ = 0;
  bool pumping_ = false;
};

} // namespace vostrel
