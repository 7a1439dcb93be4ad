// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/discovery_session.hpp"

#include "core/announcement.hpp"
#include "core/console_output.hpp"
#include "core/ipv4_network.hpp"
#include "core/protocol.hpp"
#include "discovery/unhandled_error.hpp"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

namespace vostrel {

namespace {

// How long a paced sweep waits before it tries again after the system said its send buffer is
// full: long enough for the link to drain some of it, short next to any pace.
constexpr int kBufferFullRetryMs = 2;
// Datagrams one pacing tick may send, so that answers are read between ticks even at full rate.
constexpr std::size_t kMaxSendsPerTick = 256;
// Batched receiving: the datagrams one call to the socket takes, and one wake-up at most.
constexpr std::size_t kMostPerBatch = 64;
constexpr std::size_t kMostPerWakeUp = 4096;

// A tick every millisecond at 1,000 a second or more; slower paces tick as often as they send.
int paceInterval(int rate) {
  return std::clamp(1000 / std::max(rate, 1), 1, 20);
}

std::string_view bytesOf(const QByteArray &bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

DiscoverySession::DiscoverySession(SocketLayer &layer, DeviceList::Limits limits, QObject *parent)
    : QObject(parent), layer_(layer), devices_(limits), origins_(layer) {
  paceTimer_.setTimerType(Qt::PreciseTimer);
  connect(&paceTimer_, &QTimer::timeout, this, [this] { guarded([this] { sendDueTargets(); }); });
}

DiscoverySession::~DiscoverySession() {
  disposed_ = true;
  close();
}

DatagramSocket *DiscoverySession::openSocket() const noexcept {
  return socket_ != nullptr && socket_->isOpen() ? socket_.get() : nullptr;
}

std::optional<std::int64_t> DiscoverySession::boundPort() const {
  if (const DatagramSocket *open = openSocket()) {
    return open->localPort();
  }
  return std::nullopt;
}

bool DiscoverySession::canBroadcast() const {
  const DatagramSocket *open = openSocket();
  return open != nullptr && open->broadcastEnabled();
}

bool DiscoverySession::portHeldElsewhere() const {
  const DatagramSocket *open = openSocket();
  return open != nullptr && open->portHeldElsewhere();
}

std::int64_t DiscoverySession::receiveBufferBytes() const {
  const DatagramSocket *open = openSocket();
  return open != nullptr ? open->receiveBufferBytes() : -1;
}

void DiscoverySession::bind(std::int64_t port) {
  close();
  lostPort_.reset();

  const std::uint64_t generation = ++bindGeneration_;
  binding_ = true;
  QPointer<DiscoverySession> self(this);
  try {
    layer_.bind(port,
                [self, generation, port](std::unique_ptr<DatagramSocket> socket, QString error) {
                  if (self.isNull()) {
                    // The session is gone: the late socket is closed and nothing else happens.
                    if (socket) {
                      socket->close();
                    }
                    return;
                  }
                  self->completeBind(generation, port, std::move(socket), error);
                });
  } catch (...) {
    if (generation == bindGeneration_) {
      binding_ = false;
    }
    throw;
  }
}

void DiscoverySession::completeBind(std::uint64_t generation, std::int64_t port,
                                    std::unique_ptr<DatagramSocket> socket, const QString &error) {
  if (generation != bindGeneration_ || disposed_) {
    // A newer rebind has begun: this socket would be a second open one, so it goes at once.
    if (socket) {
      socket->close();
    }
    return;
  }
  binding_ = false;
  if (!socket) {
    Q_EMIT bindFailed(error);
    return;
  }
  socket_ = std::move(socket);
  socketPort_ = port;
  socket_->setBroadcastEnabled(true);
  attachHandlers(*socket_);
  Q_EMIT bound(port);
}

template <typename Fn> void DiscoverySession::inSocketHandler(Fn &&fn) {
  ++socketHandlersRunning_;
  const auto leave = qScopeGuard([this] { --socketHandlersRunning_; });
  std::forward<Fn>(fn)();
}

void DiscoverySession::attachHandlers(DatagramSocket &socket) {
  // Each handler is a boundary: what a parse, a merge or a front end's slot raises is reported
  // on the console and the session carries on.
  connect(&socket, &DatagramSocket::eventRaised, this, [this](SocketEvent event) {
    inSocketHandler([&] { guarded([&] { handleSocketEvent(event); }); });
  });
  connect(&socket, &DatagramSocket::errorOccurred, this, [this](const QString &message) {
    inSocketHandler([&] {
      printUtf8Line("An error occurred: " + message.toStdString());
      guarded([&] { Q_EMIT socketFailed(message); });
    });
  });
  connect(&socket, &DatagramSocket::ended, this,
          [this, &socket] { inSocketHandler([&] { guarded([&] { handleSocketEnd(socket); }); }); });
}

void DiscoverySession::handleSocketEnd(const DatagramSocket &socket) {
  // Still ours when the end comes: the socket layer closed it after an error, not we.
  if (&socket == socket_.get() && !disposed_) {
    lostPort_ = socketPort_;
    paceTimer_.stop();
  }
  printLatin1Line("Socket closed.");
  if (!disposed_) {
    Q_EMIT socketClosed();
  }
}

void DiscoverySession::close() {
  paceTimer_.stop();
  std::unique_ptr<DatagramSocket> old = std::move(socket_);
  if (!old) {
    return;
  }
  old->close();
  if (socketHandlersRunning_ > 0) {
    // Reached from inside one of its own signals (a front end's slot called back into the
    // session): the emission is still on the stack, so the socket goes once control is back in
    // the loop.
    old.release()->deleteLater();
  }
}

std::vector<BroadcastLink> DiscoverySession::broadcastLinks() const {
  return layer_.broadcastLinks();
}

RequestOutcome DiscoverySession::broadcastRequest(std::int64_t port,
                                                  const std::vector<BroadcastLink> &links,
                                                  const LineSink &sink, UnsentRequest unsent) {
  DatagramSocket *open = openSocket();
  if (open == nullptr) {
    return {};
  }
  return sendDiscoveryRequest(*open, port, links, sink, unsent);
}

void DiscoverySession::sweep(std::vector<std::uint32_t> targets, std::int64_t port, int rate,
                             LineSink sink) {
  paceTimer_.stop();
  sweep_ = Sweep{};
  sweep_.outcome.targets = targets.size();
  sweep_.targets = std::move(targets);
  sweep_.port = port;
  sweep_.rate = std::max(rate, 1);
  sweep_.sink = std::move(sink);
  paceClock_.start();
  paceTimer_.start(paceInterval(sweep_.rate));
  sendDueTargets();
}

void DiscoverySession::sendDueTargets() {
  DatagramSocket *open = openSocket();
  if (open == nullptr) {
    paceTimer_.stop();
    return;
  }
  const QByteArray payload(kDiscoveryRequest.data(),
                           static_cast<qsizetype>(kDiscoveryRequest.size()));
  const double elapsedSeconds = static_cast<double>(paceClock_.nsecsElapsed()) / 1e9;
  const auto due = std::min(
      sweep_.targets.size(),
      sweep_.paceBase + static_cast<std::size_t>(std::floor(elapsedSeconds * sweep_.rate)) + 1);
  for (std::size_t sends = 0; sweep_.next < due && sends < kMaxSendsPerTick; ++sends) {
    const QHostAddress to(sweep_.targets[sweep_.next]);
    const SendAttempt attempt = open->sendVia(payload, to, sweep_.port, 0);
    if (attempt.bufferFull) {
      // The link is slower than the pace: start the pace afresh once it has drained a little,
      // instead of catching up in a burst that would fill the buffer again.
      sweep_.paceBase = sweep_.next;
      paceClock_.restart();
      paceTimer_.start(kBufferFullRetryMs);
      return;
    }
    const std::string destination = to.toString().toStdString() + ":" + std::to_string(sweep_.port);
    if (attempt.failed()) {
      if (sweep_.outcome.failed++ == 0) {
        sweep_.outcome.firstFailure = to.toString() + QStringLiteral(": ") + attempt.error;
      }
      sweep_.sink("Could not send to " + destination + ": " + attempt.error.toStdString());
    } else {
      ++sweep_.outcome.delivered;
      sweep_.sink("Sent " + std::to_string(attempt.bytes) + " bytes to " + destination);
    }
    ++sweep_.next;
  }
  if (sweep_.next < sweep_.targets.size()) {
    paceTimer_.start(paceInterval(sweep_.rate));
    return;
  }
  paceTimer_.stop();
  const SweepOutcome outcome = sweep_.outcome;
  sweep_ = Sweep{};
  Q_EMIT sweepFinished(outcome);
}

void DiscoverySession::handleSocketEvent(SocketEvent event) {
  if (event != SocketEvent::Read) {
    return;
  }
  DatagramSocket *open = openSocket();
  if (open == nullptr) {
    return;
  }
  if (receiveMode_ == ReceiveMode::Batched) {
    receiveBatches(*open);
    return;
  }
  const std::optional<Datagram> datagram = open->receive();
  if (!datagram) {
    return;
  }
  bool isIpv4 = false;
  const quint32 senderIpv4 = datagram->sender.toIPv4Address(&isIpv4);
  handleAnswer(bytesOf(datagram->payload), datagram->sender.toString().toStdString(),
               isIpv4 ? std::optional<Ipv4Address>(senderIpv4) : std::nullopt,
               datagram->interfaceIndex);
}

void DiscoverySession::receiveBatches(DatagramSocket &socket) {
  // Every datagram waiting at this wake-up, a batch at a time, with no event or allocation of
  // its own; after a bounded number the loop gets its turn (timers, a Ctrl+C) and the socket's
  // next read event brings the rest.
  for (std::size_t taken = 0; taken < kMostPerWakeUp;) {
    const std::size_t count = socket.receiveBatch(batch_, kMostPerBatch);
    for (const DatagramBatch::Entry &entry : batch_.entries()) {
      guarded([&] {
        handleAnswer(entry.payload, formatIpv4(entry.sender), entry.sender, entry.interfaceIndex);
      });
      if (openSocket() != &socket) {
        // Closed by a front end that has heard enough (a count reached): the rest stay unread,
        // as they would in one read event after another.
        return;
      }
    }
    if (count < kMostPerBatch) {
      return;
    }
    taken += count;
  }
}

void DiscoverySession::handleAnswer(std::string_view text, const std::string &senderText,
                                    std::optional<Ipv4Address> sender, int interfaceIndex) {
  if (text == kDiscoveryRequest) {
    // A request, such as our own broadcast arriving back on the bound port.
    return;
  }
  if (logAnswers_) {
    printReceivedResponse(text, senderText);
  }
  parseAndAddOrUpdateDevice(text, senderText, sender, interfaceIndex);
}

void DiscoverySession::clearDevices() {
  devices_.clear();
  origins_.clear();
  Q_EMIT devicesCleared();
}

void DiscoverySession::parseAndAddOrUpdateDevice(std::string_view text, const QHostAddress &sender,
                                                 int interfaceIndex) {
  bool isIpv4 = false;
  const quint32 senderIpv4 = sender.toIPv4Address(&isIpv4);
  parseAndAddOrUpdateDevice(text, sender.toString().toStdString(),
                            isIpv4 ? std::optional<Ipv4Address>(senderIpv4) : std::nullopt,
                            interfaceIndex);
}

void DiscoverySession::parseAndAddOrUpdateDevice(std::string_view text,
                                                 const std::string &senderText,
                                                 std::optional<Ipv4Address> sender,
                                                 int interfaceIndex) {
  std::optional<DeviceRecord> record = parseAnnouncement(text, senderText);
  if (!record) {
    return;
  }
  const DeviceList::MergeResult result = devices_.merge(std::move(*record));
  // Before the row is announced, so that front ends read its origin with it.
  const AnswerOrigins::Touched touched =
      origins_.merged(devices_, result, interfaceIndex, sender, std::chrono::system_clock::now());
  switch (result.change) {
  case DeviceList::Change::Appended:
    Q_EMIT deviceAppended(static_cast<int>(result.row));
    break;
  case DeviceList::Change::Replaced:
    Q_EMIT deviceReplaced(static_cast<int>(result.row));
    break;
  case DeviceList::Change::Dropped:
    if (result.firstDropSinceClear) {
      Q_EMIT listFull();
    }
    break;
  }
  for (std::size_t i = 0; i < touched.count; ++i) {
    Q_EMIT deviceOriginChanged(static_cast<int>(touched.rows.at(i)));
  }
}

} // namespace vostrel
