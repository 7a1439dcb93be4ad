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
  // How long after Qt's read event the waiting datagrams are read, so that they are read many
  // at a time.
  static constexpr int kGatherMilliseconds = 1;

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

  // Raises read events while datagrams wait; `pending` when the caller has just seen one.
  void pumpReadEvents(bool pending);
  void fail(const QString &message);

  QUdpSocket socket_;
  QTimer pumpTimer_;
  QTimer gatherTimer_;
  bool open_ = false;
  bool failing_ = false;
  bool readSinceEvent_ = false;
  // Set by each of Qt's read events until a datagram is read through Qt.
  bool qtReadOwed_ = false;
  // What the last read of a batch found in the queue, while read events are raised.
  enum class QueueSeen { Unknown, MayHoldMore, Drained };
  QueueSeen queueSeen_ = QueueSeen::Unknown;
  bool inCall_ = false;
  // errno as Qt's error signal found it inside our own receive call.
  int callError_ = 0;
  bool pumping_ = false;
};

} // namespace vostrel
