#include "discovery/udp_socket.hpp"

#include "discovery/native_socket_options.hpp"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QVariant>

#include <string>

namespace vostrel {

namespace {

bool isPort(std::int64_t port) {
  return port >= 0 && port <= 65535;
}

[[noreturn]] void refusePort(std::int64_t port) {
  throw SocketError("Invalid port " + std::to_string(port) + ": a UDP port is 0 to 65535");
}

} // namespace

void UdpSocketLayer::bind(std::int64_t port, BindDone done) {
  if (!isPort(port)) {
    refusePort(port);
  }
  auto socket = std::make_unique<UdpSocket>();
  const QString error = socket->bind(static_cast<quint16>(port));
  if (!error.isEmpty()) {
    done(nullptr, QStringLiteral("Could not bind 0.0.0.0:%1: %2").arg(port).arg(error));
    return;
  }
  done(std::move(socket), QString());
}

UdpSocket::UdpSocket(QObject *parent) : DatagramSocket(parent) {
  pumpTimer_.setSingleShot(true);
  pumpTimer_.setInterval(0);
  connect(&pumpTimer_, &QTimer::timeout, this, &UdpSocket::pumpReadEvents);
  connect(&socket_, &QUdpSocket::readyRead, this, &UdpSocket::pumpReadEvents);
  connect(&socket_, &QUdpSocket::errorOccurred, this, [this] {
    // Errors of our own send and receive calls are reported by those calls, after they return.
    if (!inCall_) {
      failLater(socket_.errorString());
    }
  });
}

UdpSocket::~UdpSocket() = default;

QString UdpSocket::bind(quint16 port) {
  // ShareAddress is SO_REUSEADDR alone; SO_REUSEPORT stays off, so no other process can take
  // a share of the answers meant for us.
  if (!socket_.bind(QHostAddress(QHostAddress::AnyIPv4), port, QAbstractSocket::ShareAddress)) {
    return socket_.errorString();
  }
  socket_.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(1));
  socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                          QVariant(UdpSocketLayer::kReceiveBufferBytes));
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

int UdpSocket::nativeOption(int level, int name) const {
  return open_ ? native::intOption(socket_.socketDescriptor(), level, name) : -1;
}

std::int64_t UdpSocket::send(const QByteArray &payload, const QHostAddress &to, std::int64_t port) {
  if (!isPort(port)) {
    refusePort(port);
  }
  if (!open_) {
    return 0;
  }
  inCall_ = true;
  const qint64 written = socket_.writeDatagram(payload, to, static_cast<quint16>(port));
  inCall_ = false;
  if (written < 0) {
    failLater(socket_.errorString());
    return 0;
  }
  return written;
}

std::optional<Datagram> UdpSocket::receive() {
  readSinceEvent_ = true;
  if (!open_ || !socket_.hasPendingDatagrams()) {
    return std::nullopt;
  }
  inCall_ = true;
  QNetworkDatagram received = socket_.receiveDatagram(socket_.pendingDatagramSize());
  inCall_ = false;
  if (!received.isValid()) {
    failLater(socket_.errorString());
    return std::nullopt;
  }
  return Datagram{received.data(), received.senderAddress(),
                  static_cast<quint16>(received.senderPort()),
                  static_cast<int>(received.interfaceIndex())};
}

void UdpSocket::pumpReadEvents() {
  if (pumping_ || !open_) {
    return;
  }
  pumping_ = true;
  bool handlerRead = true;
  QElapsedTimer batchTime;
  batchTime.start();
  for (int i = 0; i < UdpSocketLayer::kReadBatch && open_ && socket_.hasPendingDatagrams() &&
                  batchTime.elapsed() < UdpSocketLayer::kReadBatchMilliseconds;
       ++i) {
    readSinceEvent_ = false;
    Q_EMIT eventRaised(SocketEvent::Read);
    handlerRead = readSinceEvent_;
    if (!handlerRead) {
      break;
    }
  }
  pumping_ = false;
  // Give the event loop a turn (input, painting) before the next batch.
  if (open_ && handlerRead && socket_.hasPendingDatagrams()) {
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
  socket_.close();
  Q_EMIT eventRaised(SocketEvent::Closed);
  Q_EMIT ended();
}

} // namespace vostrel
