#include "scanner.hpp"

#include "core/announcement.hpp"
#include "core/console_output.hpp"
#include "core/protocol.hpp"
#include "discovery/discovery_request.hpp"
#include "discovery/interfaces.hpp"
#include "discovery/unhandled_error.hpp"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace vostrel::scan {

namespace {

// How long a paced sweep waits before it tries again after the system said its send buffer is
// full: long enough for the link to drain some of it, short next to any pace.
constexpr int kBufferFullRetryMs = 2;
// Datagrams one pacing tick may send, so that answers are read between ticks even at full rate.
constexpr std::size_t kMaxSendsPerTick = 256;

QByteArray requestPayload() {
  return {kDiscoveryRequest.data(), static_cast<qsizetype>(kDiscoveryRequest.size())};
}

std::string latin1(const QString &text) {
  return text.toLatin1().toStdString();
}

QString mebibytes(std::int64_t bytes) {
  return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Said when the system would not grant the receive queue a burst needs: a scan of a large network
// then loses answers whenever more arrive than the queue holds before they are read.
std::string receiveBufferCappedLine(std::int64_t granted) {
  return QStringLiteral("Receive buffer capped by the system at %1 MiB, below the %2 MiB a burst "
                        "of %3 answers needs: answers beyond about %4 waiting at once may be lost "
                        "(raise net.core.rmem_max, or run as root).")
      .arg(mebibytes(granted), mebibytes(kBurstReceiveBufferBytes))
      .arg(kBurstAnswers)
      .arg(granted / kQueuedAnswerBytes)
      .toStdString();
}

} // namespace

Scanner::Scanner(SocketLayer &layer, ScanOptions options, ProblemSink problems, QObject *parent)
    : QObject(parent), layer_(layer), options_(std::move(options)), problems_(std::move(problems)) {
  paceTimer_.setTimerType(Qt::PreciseTimer);
  waitTimer_.setSingleShot(true);
  quietTimer_.setSingleShot(true);
  connect(&paceTimer_, &QTimer::timeout, this, [this] { guarded([this] { sendDueTargets(); }); });
  connect(&waitTimer_, &QTimer::timeout, this, &Scanner::stop);
  connect(&quietTimer_, &QTimer::timeout, this, &Scanner::stop);
}

Scanner::~Scanner() {
  stopping_ = true;
  if (socket_) {
    socket_->close();
  }
}

ScanOutcome Scanner::outcome() const noexcept {
  if (requestsDelivered_ == 0) {
    return ScanOutcome::NothingSent;
  }
  return devices_.empty() ? ScanOutcome::NoneAnswered : ScanOutcome::Listed;
}

void Scanner::start() {
  targets_ = expandTargets(options_.targets);
  layer_.bind(options_.boundPort(), [this](std::unique_ptr<DatagramSocket> socket, QString error) {
    completeBind(std::move(socket), error);
  });
}

void Scanner::completeBind(std::unique_ptr<DatagramSocket> socket, const QString &error) {
  if (!socket) {
    problems_(error + QLatin1Char('.'));
    QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
    return;
  }
  socket_ = std::move(socket);
  socket_->setBroadcastEnabled(true);
  connect(socket_.get(), &DatagramSocket::eventRaised, this,
          [this](SocketEvent event) { guarded([&] { handleSocketEvent(event); }); });
  connect(socket_.get(), &DatagramSocket::errorOccurred, this, [this](const QString &message) {
    printUtf8Line("An error occurred: " + message.toStdString());
    if (!stopping_) {
      problems_((requestsDelivered_ == 0 ? QStringLiteral("The request could not be sent: %1.")
                                         : QStringLiteral("The socket failed: %1."))
                    .arg(message));
    }
  });
  connect(socket_.get(), &DatagramSocket::ended, this, [this] { handleSocketEnd(); });

  printSocketBound(socket_->localPort(), socket_->portHeldElsewhere());
  const std::int64_t receiveBuffer = socket_->receiveBufferBytes();
  if (receiveBuffer >= 0 && receiveBuffer < kBurstReceiveBufferBytes) {
    printUtf8Line(receiveBufferCappedLine(receiveBuffer));
  }
  sendBroadcasts();
  if (!socket_->isOpen() || stopping_) {
    return;
  }
  if (targets_.empty()) {
    allRequestsSent();
    return;
  }
  paceClock_.start();
  // A tick every millisecond at 1,000 a second or more; slower paces tick as often as they send.
  paceTimer_.start(std::clamp(1000 / options_.rate, 1, 20));
  sendDueTargets();
}

void Scanner::sendBroadcasts() {
  std::vector<BroadcastLink> links = layer_.broadcastLinks();
  if (!options_.interfaces.isEmpty()) {
    links = linksNamed(std::move(links), options_.interfaces);
    if (links.empty()) {
      // Gone between the check of the command line and now: nothing is sent on another link.
      problems_(QStringLiteral("None of the interfaces given with --interface is eligible any "
                               "more, so no broadcast was sent."));
      return;
    }
  }
  const RequestOutcome sent = sendDiscoveryRequest(
      *socket_, options_.port, links, [](std::string_view line) { printUtf8Line(line); });
  // When no copy went out the socket fails with the reason, which the error handler reports.
  requestsDelivered_ += sent.delivered;
}

void Scanner::sendDueTargets() {
  if (!socket_ || !socket_->isOpen() || stopping_) {
    paceTimer_.stop();
    return;
  }
  const QByteArray payload = requestPayload();
  const double elapsedSeconds = static_cast<double>(paceClock_.nsecsElapsed()) / 1e9;
  const auto due = std::min(
      targets_.size(),
      paceBase_ + static_cast<std::size_t>(std::floor(elapsedSeconds * options_.rate)) + 1);
  for (std::size_t sends = 0; nextTarget_ < due && sends < kMaxSendsPerTick; ++sends) {
    const QHostAddress to(targets_[nextTarget_]);
    const SendAttempt attempt = socket_->sendVia(payload, to, options_.port, 0);
    if (attempt.bufferFull) {
      // The link is slower than the pace: start the pace afresh once it has drained a little,
      // instead of catching up in a burst that would fill the buffer again.
      paceBase_ = nextTarget_;
      paceClock_.restart();
      paceTimer_.start(kBufferFullRetryMs);
      return;
    }
    const std::string destination = latin1(to.toString()) + ":" + std::to_string(options_.port);
    if (attempt.failed()) {
      if (targetsFailed_++ == 0) {
        firstTargetError_ = to.toString() + QStringLiteral(": ") + attempt.error;
      }
      printUtf8Line("Could not send to " + destination + ": " + attempt.error.toStdString());
    } else {
      ++requestsDelivered_;
      printLatin1Line("Sent " + std::to_string(attempt.bytes) + " bytes to " + destination);
    }
    ++nextTarget_;
  }
  if (nextTarget_ < targets_.size()) {
    paceTimer_.start(std::clamp(1000 / options_.rate, 1, 20));
    return;
  }
  paceTimer_.stop();
  if (targetsFailed_ > 0) {
    problems_(QStringLiteral("The request could not be sent to %1 of %2 target addresses (first: "
                             "%3).")
                  .arg(targetsFailed_)
                  .arg(targets_.size())
                  .arg(firstTargetError_));
  }
  allRequestsSent();
}

void Scanner::allRequestsSent() {
  requestsDone_ = true;
  if (requestsDelivered_ == 0) {
    QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
    return;
  }
  waitTimer_.start(options_.waitMs);
  if (!devices_.empty()) {
    quietTimer_.start(options_.quietMs);
  }
}

void Scanner::handleSocketEvent(SocketEvent event) {
  if (event != SocketEvent::Read || stopping_ || !socket_) {
    return;
  }
  const std::optional<Datagram> datagram = socket_->receive();
  if (datagram) {
    handleDatagram(*datagram);
  }
}

void Scanner::handleDatagram(const Datagram &datagram) {
  const std::string_view text(datagram.payload.constData(),
                              static_cast<std::size_t>(datagram.payload.size()));
  if (text == kDiscoveryRequest) {
    return;
  }
  const std::string sender = latin1(datagram.sender.toString());
  if (options_.verbose) {
    printReceivedResponse(text, sender);
  }
  std::optional<DeviceRecord> record = parseAnnouncement(text, sender);
  if (!record) {
    return;
  }
  RowOrigin origin{interfaceName(datagram.interfaceIndex), sender};
  const DeviceList::MergeResult merged = devices_.merge(std::move(*record));
  switch (merged.change) {
  case DeviceList::Change::Replaced:
    origins_[merged.row] = std::move(origin);
    return;
  case DeviceList::Change::Dropped:
    if (merged.firstDropSinceClear) {
      problems_(QStringLiteral("The device list is full (%1 devices or %2 MiB of text): answers "
                               "that would add devices or grow listed ones were dropped.")
                    .arg(devices_.limits().maxRows)
                    .arg(devices_.limits().maxTextBytes / (1024u * 1024u)));
    }
    return;
  case DeviceList::Change::Appended:
    origins_.push_back(std::move(origin));
    break;
  }
  Q_EMIT deviceCountChanged(devices_.size());
  if (options_.count && devices_.size() >= static_cast<std::size_t>(*options_.count)) {
    stop();
    return;
  }
  if (requestsDone_) {
    quietTimer_.start(options_.quietMs);
  }
}

void Scanner::handleSocketEnd() {
  printLatin1Line("Socket closed.");
  if (!stopping_) {
    // The socket layer closed it after an error (already reported): the scan cannot go on.
    paceTimer_.stop();
    QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
  }
}

void Scanner::stop() {
  if (finished_) {
    return;
  }
  finished_ = true;
  stopping_ = true;
  paceTimer_.stop();
  waitTimer_.stop();
  quietTimer_.stop();
  if (socket_) {
    socket_->close();
  }
  Q_EMIT finished();
}

const std::string &Scanner::interfaceName(int index) {
  auto found = interfaceNames_.find(index);
  if (found == interfaceNames_.end()) {
    const QString name = index > 0 ? QNetworkInterface::interfaceNameFromIndex(index) : QString();
    found = interfaceNames_.emplace(index, latin1(name)).first;
  }
  return found->second;
}

} // namespace vostrel::scan
