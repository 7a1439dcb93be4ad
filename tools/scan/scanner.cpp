// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scanner.hpp"

#include "core/console_output.hpp"
#include "discovery/discovery_request.hpp"
#include "discovery/interfaces.hpp"
#include "discovery/unhandled_error.hpp"

#include <chrono>
#include <string>
#include <unordered_set>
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
      .arg(mebibytes(granted), mebibytes(kBurstReceiveBufferBytes), QString::number(kBurstAnswers),
           QString::number(granted / kQueuedAnswerBytes))
      .toStdString();
}

// After the --repeat rounds, a --count or --expect scan that still misses boards asks again this
// often while --wait runs: a board that boots late is found within a second of its start.
constexpr int kLateRoundIntervalMs = 1000;

} // namespace

Scanner::Scanner(SocketLayer &layer, ScanOptions options, ProblemSink problems, QObject *parent)
    : QObject(parent), options_(std::move(options)), problems_(std::move(problems)),
      session_(layer) {
  // Without --verbose the lines go nowhere: not even built for every answer of a large burst.
  session_.setLogAnswers(options_.verbose);
  // Nothing else waits on the scanner's loop: each wake-up takes every waiting answer at once.
  session_.setReceiveMode(DiscoverySession::ReceiveMode::Batched);
  waitTimer_.setSingleShot(true);
  quietTimer_.setSingleShot(true);
  roundTimer_.setSingleShot(true);
  connect(&waitTimer_, &QTimer::timeout, this, &Scanner::stop);
  connect(&quietTimer_, &QTimer::timeout, this, &Scanner::quietTimeout);
  connect(&roundTimer_, &QTimer::timeout, this, [this] { guarded([this] { startRound(); }); });
  if (options_.expect) {
    expect_.emplace(*options_.expect);
  }
  if (options_.watch) {
    tracker_.emplace(options_.goneAfter);
  }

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
  connect(&session_, &DiscoverySession::deviceReplaced, this, &Scanner::deviceAnswered);
  connect(&session_, &DiscoverySession::listFull, this, [this] {
    // A watch's list is emptied every round: said once, not every round for days.
    if (std::exchange(listFullSaid_, true)) {
      return;
    }
    problems_(
        QStringLiteral("The device list is full (%1 devices or %2 MiB of text): answers "
                       "that would add devices or grow listed ones were dropped.")
            .arg(QString::number(session_.devices().limits().maxRows),
                 QString::number(session_.devices().limits().maxTextBytes / (1024u * 1024u))));
  });
}

Scanner::~Scanner() {
  stopping_ = true;
  disconnect(&session_, nullptr, this, nullptr);
  session_.close();
}

ScanOutcome Scanner::outcome() const noexcept {
  // Stopped before it began (a signal at start): nothing failed, and nothing answered.
  if (requestsDelivered_ == 0 && started_) {
    return ScanOutcome::NothingSent;
  }
  if (expect_ && !expect_->allAnswered()) {
    return ScanOutcome::ExpectedMissing;
  }
  if (tooFew()) {
    return ScanOutcome::TooFew;
  }
  return session_.devices().empty() ? ScanOutcome::NoneAnswered : ScanOutcome::Listed;
}

void Scanner::start() {
  if (stopping_) {
    return;
  }
  started_ = true;
  targets_ = expandTargets(options_.targets);
  session_.bind(options_.boundPort());
}

void Scanner::bound() {
  const std::int64_t port = session_.boundPort().value_or(options_.boundPort());
  printSocketBound(port, session_.portHeldElsewhere());
  if (session_.portHeldElsewhere() && !options_.verbose) {
    // Said even without --verbose: the answers that go to the other program are lost to this
    // one without a trace, and the scan would look like a quiet network.
    problems_(QStringLiteral("Port %1 is also bound by another program: answers may go to it "
                             "instead (--source-port 0 binds a port of its own; see SHARED "
                             "PORTS in man vostrel-scan).")
                  .arg(port));
  }
  const std::int64_t receiveBuffer = session_.receiveBufferBytes();
  if (receiveBuffer >= 0 && receiveBuffer < kBurstReceiveBufferBytes) {
    printLine(receiveBufferCappedLine(receiveBuffer));
  }
  startRound();
  // A full list's room, so that no row is moved while a large burst comes in; made once the
  // first request is out, so that the request does not wait for it. The answers wait in the
  // socket's buffer meanwhile.
  session_.reserveDevices(static_cast<std::size_t>(kBurstAnswers));
}

void Scanner::startRound() {
  if (stopping_ || !session_.boundPort().has_value()) {
    return;
  }
  if (tracker_) {
    // The tracker remembers who is present; the session's list holds one round's answers only,
    // so a board that leaves costs nothing once it is gone.
    for (WatchEvent &event : tracker_->roundEnded(std::chrono::system_clock::now())) {
      emitWatchEvent(std::move(event));
    }
    if (roundsSent_ > 0 && ++watchRoundsEnded_ == options_.goneAfter) {
      reportMissingExpected();
    }
    session_.clearDevices();
  }
  sendBroadcasts();
  Q_EMIT roundStarted();
  if (!session_.boundPort().has_value() || stopping_) {
    return;
  }
  if (roundsSent_ == 0 && (requestsDelivered_ > 0 || !targets_.empty())) {
    Q_EMIT firstRoundStarted(broadcastInterfaces_);
  }
  // A watch asks every target each round, or it could not tell that a board left.
  std::vector<std::uint32_t> targets =
      (roundsSent_ == 0 || tracker_) ? targets_ : targetsNotAnswered();
  if (targets.empty()) {
    roundSent();
    return;
  }
  session_.sweep(std::move(targets), options_.port, options_.rate, printLine);
}

std::vector<std::uint32_t> Scanner::targetsNotAnswered() const {
  std::unordered_set<std::uint32_t> answered;
  for (std::size_t row = 0; row < session_.devices().size(); ++row) {
    if (const std::optional<Ipv4Address> sender = session_.origins().senderOf(row)) {
      answered.insert(*sender);
    }
  }
  std::vector<std::uint32_t> targets;
  for (const std::uint32_t target : targets_) {
    if (!answered.contains(target)) {
      targets.push_back(target);
    }
  }
  return targets;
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
  roundInterfaces_.clear();
  for (const BroadcastLink &link : links) {
    roundInterfaces_.append(link.name);
  }
  // A broadcast that fails must not close the socket: the targets' requests and every answer
  // go through it too.
  const RequestOutcome sent =
      session_.broadcastRequest(options_.port, links, printLine, UnsentRequest::keepSocket);
  requestsDelivered_ += static_cast<std::size_t>(sent.delivered);
  if (roundsSent_ == 0) {
    for (const BroadcastLink &link : links) {
      broadcastInterfaces_.append(link.name);
    }
  }
  if (sent.delivered == 0 && targets_.empty() && roundsSent_ == 0) {
    // Without an eligible link the system's reason ("Network is unreachable") hides the cause:
    // the computer has no network to ask.
    problems_(links.empty()
                  ? QString::fromLatin1(kNoEligibleInterface)
                  : QStringLiteral("The request could not be sent: %1.").arg(sent.firstError));
  }
}

void Scanner::targetsSwept(const SweepOutcome &outcome) {
  requestsDelivered_ += outcome.delivered;
  if (outcome.failed > 0) {
    problems_(QStringLiteral("The request could not be sent to %1 of %2 target addresses (first: "
                             "%3).")
                  .arg(QString::number(outcome.failed), QString::number(outcome.targets),
                       outcome.firstFailure));
  }
  roundSent();
}

void Scanner::roundSent() {
  ++roundsSent_;
  if (requestsDelivered_ == 0) {
    // Not one request left the computer in the first round: the next would fail the same way.
    QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
    return;
  }
  if (tracker_) {
    roundTimer_.start(options_.intervalMs);
    Q_EMIT roundRequestsSent();
    return;
  }
  if (roundsSent_ < options_.repeat) {
    roundTimer_.start(options_.intervalMs);
    return;
  }
  if (roundsSent_ == options_.repeat) {
    allRequestsSent();
  }
  if (!goalReached() && (options_.count || expect_)) {
    roundTimer_.start(kLateRoundIntervalMs);
  }
}

bool Scanner::goalReached() const {
  // With both, the scan waits for both: the boards named and the number asked for.
  const bool allExpected = !expect_ || expect_->allAnswered();
  const bool counted =
      !options_.count || session_.devices().size() >= static_cast<std::size_t>(*options_.count);
  return (expect_ || options_.count) && allExpected && counted;
}

bool Scanner::tooFew() const noexcept {
  return options_.count && session_.devices().size() < static_cast<std::size_t>(*options_.count);
}

void Scanner::allRequestsSent() {
  requestsDone_ = true;
  waitTimer_.start(options_.waitMs);
  // A scan that waits for given boards ends when they are there, not when the answers pause.
  if (!session_.devices().empty() && !options_.count && !expect_) {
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

void Scanner::deviceAppended(int row) {
  if (stopping_) {
    return;
  }
  const std::size_t count = session_.devices().size();
  Q_EMIT deviceCountChanged(count);
  if (expect_) {
    const std::string &mac = session_.devices().at(static_cast<std::size_t>(row)).macAddress;
    if (!expect_->noteAnswer(mac) && options_.verbose) {
      const DeviceRecord &record = session_.devices().at(static_cast<std::size_t>(row));
      problems_(
          QStringLiteral("%1 answered from %2 but is not on the --expect list.")
              .arg(QString::fromLatin1(record.macAddress), QString::fromLatin1(record.ipAddress)));
    }
  }
  deviceAnswered(row);
  if (stopping_) {
    return;
  }
  // A watch goes on when every expected board is there: it is waiting for them to leave too.
  if (!tracker_ && (options_.count || expect_) && goalReached()) {
    stop();
    return;
  }
  if (requestsDone_ && !options_.count && !expect_) {
    // Restarting the timer for each of thousands of answers would cost more than taking them in.
    sinceNewDevice_.start();
    if (!quietTimer_.isActive()) {
      quietTimer_.start(options_.quietMs);
    }
  }
}

void Scanner::deviceAnswered(int row) {
  if (!tracker_ || stopping_) {
    return;
  }
  const auto index = static_cast<std::size_t>(row);
  // The listener shows every board's marks; otherwise they are worded for events only, from
  // the same list as they would have been here.
  const bool everyWarning = static_cast<bool>(answerSink_);
  ScanRow answered;
  watchRows_.fill(index, answered, everyWarning);
  WatchedRow watched{*answered.record, std::move(answered.interfaceName), std::move(answered.from),
                     std::move(answered.warning)};
  const std::uint64_t droppedBefore = tracker_->dropped();
  const WallTime now = std::chrono::system_clock::now();
  if (answerSink_) {
    answerSink_(watched, now);
  }
  WatchTracker::Completion complete;
  if (!everyWarning) {
    complete = [this, index](WatchedRow &event) { watchRows_.fillWarning(index, event.warning); };
  }
  if (std::optional<WatchEvent> event = tracker_->answered(std::move(watched), now, complete)) {
    emitWatchEvent(std::move(*event));
  }
  if (tracker_->dropped() != droppedBefore && !std::exchange(trackerFullSaid_, true)) {
    problems_(QStringLiteral("The watch tracks %1 devices, the most it can: a device that "
                             "answers for the first time is not reported until tracked ones "
                             "are gone.")
                  .arg(tracker_->size()));
  }
}

void Scanner::emitWatchEvent(WatchEvent event) {
  event.expected = options_.expect && options_.expect->indexOf(event.row.record.macAddress);
  if (watchSink_) {
    watchSink_(event);
  }
}

// Once, when the first --gone-after rounds are over: a board that should be on the bench and
// has not answered by then is as absent as one that left.
void Scanner::reportMissingExpected() {
  if (!expect_) {
    return;
  }
  const WallTime now = std::chrono::system_clock::now();
  for (const ExpectedBoard &board : expect_->missing()) {
    WatchEvent event;
    event.kind = WatchEventKind::Missing;
    event.time = now;
    event.row.record.macAddress = board.mac;
    emitWatchEvent(std::move(event));
  }
}

void ScanRowFiller::fill(std::size_t index, ScanRow &row, bool withWarning) {
  row.record = &devices_.at(index);
  row.seen = utcTimeText(origins_.lastAnsweredAt(index));
  row.interfaceName.clear();
  if (const InterfaceDescription *answeredOn = origins_.interfaceOf(index)) {
    if (answeredOn->name != lastInterface_) {
      lastInterface_ = answeredOn->name;
      lastInterfaceName_ = answeredOn->name.toLatin1().toStdString();
    }
    row.interfaceName = lastInterfaceName_;
  }
  row.from.clear();
  if (const std::optional<Ipv4Address> sender = origins_.senderOf(index)) {
    row.from = formatIpv4(*sender);
  }
  row.warning.clear();
  if (withWarning) {
    fillWarning(index, row.warning);
  }
}

void ScanRowFiller::fillWarning(std::size_t index, std::string &warning) const {
  warning.clear();
  // Most rows carry no mark, and asking is much cheaper than wording the sentences.
  if (origins_.marked(index)) {
    warning = origins_.warnings(devices_, index).join(QLatin1Char(' ')).toStdString();
  }
}

void Scanner::stop() {
  if (finished_) {
    return;
  }
  finished_ = true;
  stopping_ = true;
  waitTimer_.stop();
  quietTimer_.stop();
  roundTimer_.stop();
  session_.close();
  Q_EMIT finished();
}

} // namespace vostrel::scan
