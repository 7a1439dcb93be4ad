#include "scanner.hpp"

#include "core/console_output.hpp"
#include "discovery/discovery_request.hpp"
#include "discovery/interfaces.hpp"
#include "discovery/unhandled_error.hpp"

#include <string>
#include <utility>

namespace vostrel::scan {

namespace {

void printLine(std::string_view utf8) {
  printUtf8Line(utf8);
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
    : QObject(parent), options_(std::move(options)), problems_(std::move(problems)),
      session_(layer) {
  // Without --verbose the lines go nowhere: not even built for every answer of a large burst.
  session_.setLogAnswers(options_.verbose);
  // Nothing else waits on the scanner's loop: each wake-up takes every waiting answer at once.
  session_.setReceiveMode(DiscoverySession::ReceiveMode::Batched);
  // A full list's room from the start: no row is moved while a large burst comes in.
  session_.reserveDevices(static_cast<std::size_t>(kBurstAnswers));
  waitTimer_.setSingleShot(true);
  quietTimer_.setSingleShot(true);
  connect(&waitTimer_, &QTimer::timeout, this, &Scanner::stop);
  connect(&quietTimer_, &QTimer::timeout, this, &Scanner::quietTimeout);

  connect(&session_, &DiscoverySession::bound, this, [this] { guarded([this] { bound(); }); });
  connect(&session_, &DiscoverySession::bindFailed, this, [this](const QString &error) {
    problems_(error + QLatin1Char('.'));
    QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
  });
  connect(&session_, &DiscoverySession::socketFailed, this, [this](const QString &message) {
    if (!stopping_) {
      problems_((requestsDelivered_ == 0 ? QStringLiteral("The request could not be sent: %1.")
                                         : QStringLiteral("The socket failed: %1."))
                    .arg(message));
    }
  });
  connect(&session_, &DiscoverySession::socketClosed, this, [this] {
    if (!stopping_) {
      // The socket layer closed it after an error (already reported): the scan cannot go on.
      QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
    }
  });
  connect(&session_, &DiscoverySession::sweepFinished, this, &Scanner::targetsSwept);
  connect(&session_, &DiscoverySession::deviceAppended, this, &Scanner::deviceAppended);
  connect(&session_, &DiscoverySession::listFull, this, [this] {
    problems_(QStringLiteral("The device list is full (%1 devices or %2 MiB of text): answers "
                             "that would add devices or grow listed ones were dropped.")
                  .arg(session_.devices().limits().maxRows)
                  .arg(session_.devices().limits().maxTextBytes / (1024u * 1024u)));
  });
}

Scanner::~Scanner() {
  stopping_ = true;
  disconnect(&session_, nullptr, this, nullptr);
  session_.close();
}

ScanOutcome Scanner::outcome() const noexcept {
  if (requestsDelivered_ == 0) {
    return ScanOutcome::NothingSent;
  }
  return session_.devices().empty() ? ScanOutcome::NoneAnswered : ScanOutcome::Listed;
}

void Scanner::start() {
  targets_ = expandTargets(options_.targets);
  session_.bind(options_.boundPort());
}

void Scanner::bound() {
  printSocketBound(session_.boundPort().value_or(options_.boundPort()),
                   session_.portHeldElsewhere());
  const std::int64_t receiveBuffer = session_.receiveBufferBytes();
  if (receiveBuffer >= 0 && receiveBuffer < kBurstReceiveBufferBytes) {
    printLine(receiveBufferCappedLine(receiveBuffer));
  }
  sendBroadcasts();
  if (!session_.boundPort().has_value() || stopping_) {
    return;
  }
  if (targets_.empty()) {
    allRequestsSent();
    return;
  }
  session_.sweep(targets_, options_.port, options_.rate, printLine);
}

void Scanner::sendBroadcasts() {
  std::vector<BroadcastLink> links = session_.broadcastLinks();
  if (!options_.interfaces.isEmpty()) {
    links = linksNamed(std::move(links), options_.interfaces);
    if (links.empty()) {
      // Gone between the check of the command line and now: nothing is sent on another link.
      problems_(QStringLiteral("None of the interfaces given with --interface is eligible any "
                               "more, so no broadcast was sent."));
      return;
    }
  }
  if (links.empty() && !targets_.empty()) {
    // A routed or point-to-point link only: a broadcast would fail and has nowhere to go, while
    // the targets are reachable by the routes that do exist.
    printLatin1Line("No interface can broadcast: sending only to the --target addresses");
    return;
  }
  // A broadcast that fails must not close the socket: the targets' requests and every answer
  // go through it too.
  const RequestOutcome sent =
      session_.broadcastRequest(options_.port, links, printLine, UnsentRequest::keepSocket);
  requestsDelivered_ += static_cast<std::size_t>(sent.delivered);
  if (sent.delivered == 0 && targets_.empty()) {
    problems_(QStringLiteral("The request could not be sent: %1.").arg(sent.firstError));
  }
}

void Scanner::targetsSwept(const SweepOutcome &outcome) {
  requestsDelivered_ += outcome.delivered;
  if (outcome.failed > 0) {
    problems_(QStringLiteral("The request could not be sent to %1 of %2 target addresses (first: "
                             "%3).")
                  .arg(outcome.failed)
                  .arg(outcome.targets)
                  .arg(outcome.firstFailure));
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
  if (!session_.devices().empty()) {
    sinceNewDevice_.start();
    quietTimer_.start(options_.quietMs);
  }
}

void Scanner::quietTimeout() {
  // The timer runs from the first new device after the requests; later ones only move the end.
  const qint64 quietFor = sinceNewDevice_.elapsed();
  if (quietFor < options_.quietMs) {
    quietTimer_.start(static_cast<int>(options_.quietMs - quietFor));
    return;
  }
  stop();
}

void Scanner::deviceAppended() {
  if (stopping_) {
    return;
  }
  const std::size_t count = session_.devices().size();
  Q_EMIT deviceCountChanged(count);
  if (options_.count && count >= static_cast<std::size_t>(*options_.count)) {
    stop();
    return;
  }
  if (requestsDone_) {
    // Restarting the timer for each of thousands of answers would cost more than taking them in.
    sinceNewDevice_.start();
    if (!quietTimer_.isActive()) {
      quietTimer_.start(options_.quietMs);
    }
  }
}

std::vector<ScanRow> scanRows(const DeviceList &devices, const DeviceOrigins &origins) {
  std::vector<ScanRow> rows;
  rows.reserve(devices.size());
  // Rows mostly share a few interfaces: each name is converted once.
  const InterfaceDescription *lastInterface = nullptr;
  std::string lastInterfaceName;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    ScanRow row{&devices.at(i), {}, {}, {}, utcTimeText(origins.lastAnsweredAt(i))};
    if (const InterfaceDescription *answeredOn = origins.interfaceOf(i)) {
      if (answeredOn != lastInterface) {
        lastInterface = answeredOn;
        lastInterfaceName = answeredOn->name.toLatin1().toStdString();
      }
      row.interfaceName = lastInterfaceName;
    }
    if (const std::optional<Ipv4Address> sender = origins.senderOf(i)) {
      row.from = formatIpv4(*sender);
    }
    row.warning = origins.warnings(devices, i).join(QLatin1Char(' ')).toStdString();
    rows.push_back(std::move(row));
  }
  return rows;
}

void Scanner::stop() {
  if (finished_) {
    return;
  }
  finished_ = true;
  stopping_ = true;
  waitTimer_.stop();
  quietTimer_.stop();
  session_.close();
  Q_EMIT finished();
}

} // namespace vostrel::scan
