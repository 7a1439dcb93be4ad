// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scanner.hpp"

#include "core/console_output.hpp"
#include "discovery/discovery_request.hpp"
#include "discovery/interface_description.hpp"
#include "discovery/interfaces.hpp"
#include "discovery/unhandled_error.hpp"

#include <algorithm>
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

RoundRules roundRules(const ScanOptions &options) {
  RoundRules rules;
  rules.repeat = options.repeat;
  rules.interval = std::chrono::milliseconds(options.intervalMs);
  rules.wait = std::chrono::milliseconds(options.waitMs);
  rules.quiet = std::chrono::milliseconds(options.quietMs);
  rules.hasGoal = options.count.has_value() || options.expect.has_value();
  rules.watch = options.watch;
  return rules;
}

// Whether the link a board answered on is still one the watch asks on. A board whose link is not
// known (an answer without the interface) is taken as on a link that is still there.
bool linkIsThere(const std::vector<BroadcastLink> &links, const Utf8Text &interfaceName) {
  if (interfaceName.empty()) {
    return true;
  }
  return std::any_of(links.begin(), links.end(), [&](const BroadcastLink &link) {
    return interfaceNameText(link.name) == interfaceName;
  });
}

MonotonicTime monotonicNow() {
  return std::chrono::steady_clock::now();
}

} // namespace

Scanner::Scanner(SocketLayer &layer, ScanOptions options, ProblemSink problems, QObject *parent)
    : QObject(parent), options_(std::move(options)), problems_(std::move(problems)),
      session_(layer), schedule_(roundRules(options_)) {
  // Without --verbose the lines go nowhere: not even built for every answer of a large burst.
  session_.setLogAnswers(options_.verbose);
  // Nothing else waits on the scanner's loop: each wake-up takes every waiting answer at once.
  session_.setReceiveMode(DiscoverySession::ReceiveMode::Batched);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { guarded([this] { timerFired(); }); });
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
    if (stopping_) {
      return;
    }
    if (tracker_ && requestsDelivered_ > 0) {
      // A watch runs for days: one socket error must not end it. The next round goes out on
      // the new socket; rounds missed meanwhile do not count towards gone.
      problems_(QStringLiteral("The socket was closed after that error: binding port %1 again.")
                    .arg(options_.boundPort()));
      QMetaObject::invokeMethod(
          this, [this] { guarded([this] { session_.bind(options_.boundPort()); }); },
          Qt::QueuedConnection);
      return;
    }
    // The socket layer closed it after an error (already reported): the scan cannot go on.
    QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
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
  follow(schedule_.bound(monotonicNow()));
  // A full list's room, so that no row is moved while a large burst comes in; made once the
  // first request is out, so that the request does not wait for it. The answers wait in the
  // socket's buffer meanwhile.
  session_.reserveDevices(static_cast<std::size_t>(kBurstAnswers));
}

void Scanner::startRound() {
  if (stopping_ || !session_.boundPort().has_value()) {
    return;
  }
  roundDelivered_ = 0;
  if (tracker_) {
    // The tracker remembers who is present; the session's list holds one round's answers only,
    // so a board that leaves costs nothing once it is gone.
    std::vector<WatchEvent> gone = tracker_->roundEnded(std::chrono::system_clock::now());
    if (!gone.empty()) {
      // Read now, not from the round before: a link that went away since is down.
      const std::vector<BroadcastLink> links = session_.broadcastLinks();
      for (WatchEvent &event : gone) {
        event.goneReason = linkIsThere(links, event.row.interfaceName) ? GoneReason::NoAnswer
                                                                       : GoneReason::LinkDown;
        emitWatchEvent(std::move(event));
      }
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
    Q_EMIT firstRoundStarted(roundInterfaces_);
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
  roundDelivered_ += static_cast<std::size_t>(sent.delivered);
  if (sent.delivered == 0 && targets_.empty() && roundsSent_ == 0) {
    // Without an eligible link the system's reason ("Network is unreachable") hides the cause:
    // the computer has no network to ask.
    problems_(links.empty()
                  ? QString::fromLatin1(kNoEligibleInterface)
                  : QStringLiteral("The request could not be sent: %1.").arg(sent.firstError));
    return;
  }
  noteRefusedLinks(links, sent);
}

// A link that refuses the request (unreachable, no address, gone mid-round) is said once when it
// starts and once when it takes the request again: a watch runs for days, and the same line
// every round would bury everything else.
void Scanner::noteRefusedLinks(const std::vector<BroadcastLink> &links,
                               const RequestOutcome &sent) {
  for (const auto &[name, error] : sent.refusedLinks) {
    if (failingLinks_.insert(name).second) {
      problems_(QStringLiteral("The request could not be sent via %1: %2. Said again when it "
                               "goes out there.")
                    .arg(name, error));
    }
  }
  for (const BroadcastLink &link : links) {
    const bool refused =
        std::any_of(sent.refusedLinks.begin(), sent.refusedLinks.end(),
                    [&link](const auto &refusal) { return refusal.first == link.name; });
    if (!refused && failingLinks_.erase(link.name) > 0) {
      problems_(QStringLiteral("The request goes out via %1 again.").arg(link.name));
    }
  }
}

void Scanner::targetsSwept(const SweepOutcome &outcome) {
  requestsDelivered_ += outcome.delivered;
  roundDelivered_ += outcome.delivered;
  // Said when targets start failing and when they all take the request again, not every round.
  if (outcome.failed > 0 && !std::exchange(targetsFailing_, true)) {
    problems_(QStringLiteral("The request could not be sent to %1 of %2 target addresses (first: "
                             "%3).")
                  .arg(QString::number(outcome.failed), QString::number(outcome.targets),
                       outcome.firstFailure));
  } else if (outcome.failed == 0 && std::exchange(targetsFailing_, false)) {
    problems_(QStringLiteral("The request goes out to every target address again."));
  }
  roundSent();
}

void Scanner::roundSent() {
  ++roundsSent_;
  const RoundDecision decision = schedule_.roundSent(monotonicNow(), roundDelivered_);
  if (decision.action == RoundDecision::Action::Stop) {
    // Said from inside the round's sending: the session is not closed under its own feet.
    QMetaObject::invokeMethod(this, &Scanner::stop, Qt::QueuedConnection);
    return;
  }
  follow(decision);
  if (tracker_) {
    Q_EMIT roundRequestsSent();
  }
}

void Scanner::timerFired() {
  follow(schedule_.timerFired(monotonicNow()));
}

void Scanner::follow(const RoundDecision &decision) {
  switch (decision.action) {
  case RoundDecision::Action::Stop:
    stop();
    return;
  case RoundDecision::Action::SendRound:
    startRound();
    // The round may have ended the scan; if not, the wait still runs while its requests go out.
    if (stopping_) {
      return;
    }
    break;
  case RoundDecision::Action::None:
    break;
  }
  if (!decision.wakeIn) {
    if (decision.action == RoundDecision::Action::None) {
      timer_.stop();
    }
    return;
  }
  // A deadline later than the running timer's waits for it: restarting the timer for each of
  // thousands of answers would cost more than taking them in, and an early wake-up only asks
  // the schedule again.
  const MonotonicTime due = monotonicNow() + *decision.wakeIn;
  if (timer_.isActive() && timerDue_ <= due) {
    return;
  }
  timerDue_ = due;
  timer_.start(static_cast<int>(decision.wakeIn->count()));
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
  const MonotonicTime now = monotonicNow();
  if (goalReached()) {
    follow(schedule_.goalReached(now));
  } else {
    follow(schedule_.deviceAppended(now));
  }
}

void Scanner::deviceAnswered(int row) {
  if (!tracker_ || stopping_) {
    return;
  }
  const auto index = static_cast<std::size_t>(row);
  // The listener shows every board's marks while its page is read; otherwise they are worded
  // for events only, from the same list as they would have been here.
  const bool everyWarning = answerSink_ && (!marksWanted_ || marksWanted_());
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

void Scanner::stop() {
  if (finished_) {
    return;
  }
  finished_ = true;
  stopping_ = true;
  timer_.stop();
  session_.close();
  Q_EMIT finished();
}

} // namespace vostrel::scan
