// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/udp_socket.hpp"

#include "platform/native_socket.hpp"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QVariant>

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

namespace vostrel {

namespace {

bool isPort(std::int64_t port) {
  return port >= 0 && port <= 65535;
}

[[noreturn]] void refusePort(std::int64_t port) {
  throw SocketError("Invalid port " + std::to_string(port) + ": a UDP port is 0 to 65535");
}

// The system's own words for an error code ("Network is unreachable"), not Qt's generic text.
QString systemReason(int code) {
  return QString::fromStdString(std::system_category().message(code));
}

// Whether some socket holds `port` now: a bind without address reuse is refused then.
bool portInUse(quint16 port) {
  const native::Bound probe = native::bindUdp(port, false);
  if (probe.descriptor >= 0) {
    native::closeDescriptor(probe.descriptor);
  }
  return native::addressInUse(probe.error);
}

} // namespace

void UdpSocketLayer::bind(std::int64_t port, BindDone done) {
  if (!isPort(port)) {
    refusePort(port);
  }
  // Asked before the bind: afterwards the probe would only find our own socket. Port 0 is
  // always a port of our own.
  const bool heldElsewhere = port != 0 && portInUse(static_cast<quint16>(port));
  auto socket = std::make_unique<UdpSocket>();
  const QString error = socket->bind(static_cast<quint16>(port));
  if (!error.isEmpty()) {
    done(nullptr,
         QStringLiteral("Could not bind 0.0.0.0:%1: %2").arg(QString::number(port), error));
    return;
  }
  socket->setPortHeldElsewhere(heldElsewhere);
  done(std::move(socket), QString());
}

UdpSocket::UdpSocket(QObject *parent) : DatagramSocket(parent) {
  pumpTimer_.setSingleShot(true);
  pumpTimer_.setInterval(0);
  connect(&pumpTimer_, &QTimer::timeout, this, [this] { pumpReadEvents(false); });
  // Answers to one request trickle in over tens of milliseconds. Read at the first of them, each
  // wake-up would find one or two and cost several calls to the system apiece; read a moment
  // later, it takes hundreds in a few calls. Qt raises no read event meanwhile: it waits for a
  // read of its own.
  gatherTimer_.setSingleShot(true);
  gatherTimer_.setTimerType(Qt::PreciseTimer);
  gatherTimer_.setInterval(UdpSocketLayer::kGatherMilliseconds);
  connect(&gatherTimer_, &QTimer::timeout, this, [this] { pumpReadEvents(true); });
  connect(&socket_, &QUdpSocket::readyRead, this, [this] {
    qtReadOwed_ = true;
    // Also while a batch is being handled: the read it owes Qt may come after that batch.
    if (!gatherTimer_.isActive()) {
      gatherTimer_.start();
    }
  });
  connect(&socket_, &QUdpSocket::errorOccurred, this, [this] {
    // Qt reports most system errors with one generic text; inside our own call errno still holds
    // the system's reason, which that call then reports after it returns.
    const int code = native::lastError();
    if (inCall_) {
      callError_ = code;
    } else {
      failLater(socket_.errorString());
    }
  });
}

UdpSocket::~UdpSocket() = default;

QString UdpSocket::bind(quint16 port) {
  // SO_REUSEADDR (the agreed bind option) lets any other local program, of any user, that binds
  // this port with the same option share it, and the system then hands every unicast answer to
  // one of the sockets only: possibly not ours. A second copy of this program does the same to
  // the first. SO_REUSEPORT stays off; the layer warns when the port was already held.
  int error = 0;
  if (!native::bindUdpSocket(socket_, port, error)) {
    const QString reason = error != 0 ? systemReason(error) : socket_.errorString();
    socket_.abort();
    return reason;
  }
  const qintptr descriptor = socket_.socketDescriptor();
  socket_.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(1));
  setReceiveBufferBytes(native::setReceiveBuffer(descriptor, kBurstReceiveBufferBytes));
  open_ = true;
  return {};
}

void UdpSocket::setBroadcastEnabled(bool enabled) {
  if (open_) {
    native::setBroadcast(socket_.socketDescriptor(), enabled);
  }
}

bool UdpSocket::broadcastEnabled() const {
  return open_ && native::broadcast(socket_.socketDescriptor());
}

std::int64_t UdpSocket::localPort() const {
  return open_ ? socket_.localPort() : -1;
}

SendAttempt UdpSocket::sendVia(const QByteArray &payload, const QHostAddress &to, std::int64_t port,
                               int interfaceIndex) {
  if (!isPort(port)) {
    refusePort(port);
  }
  if (!open_) {
    return {0, QStringLiteral("Socket closed")};
  }
  // Sent on the descriptor itself: Qt would turn most of the system's reasons into one text.
  qint64 sent = 0;
  const int error = native::sendTo(socket_.socketDescriptor(), payload.constData(),
                                   static_cast<std::size_t>(payload.size()), to.toIPv4Address(),
                                   static_cast<quint16>(port), interfaceIndex, sent);
  if (error != 0) {
    return {0, systemReason(error), native::sendBufferFull(error)};
  }
  return {sent, {}};
}

std::optional<Datagram> UdpSocket::receive() {
  readSinceEvent_ = true;
  // The size is -1 when nothing waits: one look at the queue serves both questions.
  const qint64 size = open_ ? socket_.pendingDatagramSize() : -1;
  if (size < 0) {
    return std::nullopt;
  }
  inCall_ = true;
  callError_ = 0;
  QNetworkDatagram received = socket_.receiveDatagram(size);
  inCall_ = false;
  if (!received.isValid()) {
    failLater(callError_ != 0 ? systemReason(callError_) : socket_.errorString());
    return std::nullopt;
  }
  return Datagram{received.data(), received.senderAddress(),
                  static_cast<quint16>(received.senderPort()),
                  static_cast<int>(received.interfaceIndex())};
}

std::size_t UdpSocket::receiveBatch(DatagramBatch &batch, std::size_t most) {
  if (!native::receivesMany()) {
    return DatagramSocket::receiveBatch(batch, most);
  }
  batch.clear();
  if (most == 0) {
    return 0;
  }
  // Qt raises its next read event only after a read of its own, so the first datagram after
  // each of its read events goes through Qt; every other one is taken in calls to the system,
  // which cost a fraction of Qt's read (its checks for a pending datagram are calls too).
  if (qtReadOwed_) {
    std::optional<Datagram> first = receive();
    if (!first) {
      return 0;
    }
    qtReadOwed_ = false;
    batch.add({batch.keep(std::move(first->payload)), first->sender.toIPv4Address(),
               first->senderPort, first->interfaceIndex});
  } else {
    readSinceEvent_ = true;
    if (!open_) {
      return 0;
    }
  }
  const int count = static_cast<int>(std::min<std::size_t>(most - batch.size(), kBatchSlots));
  if (count == 0) {
    return batch.size();
  }
  char *slots = batch.slots(kBatchSlots, native::kLargestDatagram);
  std::array<native::Received, kBatchSlots> received;
  int error = 0;
  const int taken = native::receiveMany(socket_.socketDescriptor(), slots, native::kLargestDatagram,
                                        count, received.data(), error);
  if (taken < 0) {
    failLater(systemReason(error));
    return batch.size();
  }
  // Fewer than asked: the queue was empty when the call returned.
  queueSeen_ = taken < count ? QueueSeen::Drained : QueueSeen::MayHoldMore;
  for (int i = 0; i < taken; ++i) {
    const native::Received &one = received[static_cast<std::size_t>(i)];
    batch.add({{slots + static_cast<std::size_t>(i) * native::kLargestDatagram, one.size},
               one.sender,
               one.senderPort,
               one.interfaceIndex});
  }
  return batch.size();
}

void UdpSocket::pumpReadEvents(bool pending) {
  if (pumping_ || !open_) {
    return;
  }
  pumping_ = true;
  bool handlerRead = true;
  QElapsedTimer batchTime;
  batchTime.start();
  // After a batch the system's own answer tells whether more may wait: asking Qt would be one
  // more call per batch, and a trickle of answers makes batches of one or two.
  const auto mayHaveMore = [this] {
    switch (queueSeen_) {
    case QueueSeen::MayHoldMore:
      return true;
    case QueueSeen::Drained:
      return false;
    case QueueSeen::Unknown:
      break;
    }
    return socket_.hasPendingDatagrams();
  };
  queueSeen_ = pending ? QueueSeen::MayHoldMore : QueueSeen::Unknown;
  for (int i = 0; i < UdpSocketLayer::kReadBatch && open_ && mayHaveMore() &&
                  batchTime.elapsed() < UdpSocketLayer::kReadBatchMilliseconds;
       ++i) {
    readSinceEvent_ = false;
    queueSeen_ = QueueSeen::Unknown;
    Q_EMIT eventRaised(SocketEvent::Read);
    handlerRead = readSinceEvent_;
    if (!handlerRead) {
      break;
    }
  }
  pumping_ = false;
  // Give the event loop a turn (input, painting) before the next batch.
  if (open_ && handlerRead && mayHaveMore()) {
    pumpTimer_.start();
  }
}

void UdpSocket::failLater(const QString &message) {
  if (failing_ || !open_) {
    return;
  }
  failing_ = true;
  QMetaObject::invokeMethod(
      this, [this, message] { fail(message); }, Qt::QueuedConnection);
}

void UdpSocket::fail(const QString &message) {
  if (!open_) {
    return;
  }
  Q_EMIT errorOccurred(message);
  close();
}

void UdpSocket::close() {
  if (!open_) {
    return;
  }
  open_ = false;
  pumpTimer_.stop();
  gatherTimer_.stop();
  socket_.close();
  Q_EMIT eventRaised(SocketEvent::Closed);
  Q_EMIT ended();
}

} // namespace vostrel
