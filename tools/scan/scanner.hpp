// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "scan_options.hpp"

#include "core/device_list.hpp"
#include "core/watch_tracker.hpp"
#include "discovery/datagram_socket.hpp"
#include "discovery/device_origins.hpp"
#include "discovery/discovery_request.hpp"
#include "discovery/discovery_session.hpp"
#include "discovery/round_schedule.hpp"
#include "discovery/scan_row_filler.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace vostrel::scan {

enum class ScanOutcome { Listed, NoneAnswered, TooFew, ExpectedMissing, NothingSent };

// What a scan says when no link can carry a broadcast and --list-interfaces would list none.
inline constexpr char kNoEligibleInterface[] =
    "No interface is eligible: none is up, able to broadcast and holds an IPv4 address.";

// One scan on the discovery session: binds, sends the request on the chosen links and to the
// targets, and keeps the answers until a timer, the count or stop() ends it. Console lines go
// through the console; problems, one sentence each, go to `problems`.
class Scanner final : public QObject {
  Q_OBJECT
public:
  using ProblemSink = std::function<void(const QString &sentence)>;
  // Takes one watch event as it happens.
  using WatchSink = std::function<void(const WatchEvent &event)>;

  Scanner(SocketLayer &layer, ScanOptions options, ProblemSink problems, QObject *parent = nullptr);
  ~Scanner() override;

  // Binds the port and starts sending; finished() follows on the event loop.
  void start();
  // Ends the scan now (Ctrl+C, or a timer): stops reading and closes the socket. finished() is
  // emitted once, by the first end.
  void stop();

  [[nodiscard]] const DeviceList &devices() const noexcept { return session_.devices(); }
  // Where each listed device answered from, row by row beside devices().
  [[nodiscard]] const DeviceOrigins &origins() const noexcept { return session_.origins(); }
  [[nodiscard]] ScanOutcome outcome() const noexcept;
  // With --count: fewer devices are listed than it asks for. The outcome names one failure; a
  // scan with --expect and --count may have missed both goals.
  [[nodiscard]] bool tooFew() const noexcept;
  // The --expect boards and which of them answered; nothing without --expect.
  [[nodiscard]] const std::optional<ExpectCheck> &expectCheck() const noexcept { return expect_; }
  // The addresses of the --target networks, each once.
  [[nodiscard]] std::size_t targetCount() const noexcept { return targets_.size(); }
  [[nodiscard]] int intervalMs() const noexcept { return options_.intervalMs; }
  // With --watch: where the events go. Without one they are dropped.
  void setWatchSink(WatchSink sink) { watchSink_ = std::move(sink); }
  // With --watch: takes every answer as it comes, before the events are worked out from it.
  using AnswerSink = std::function<void(const WatchedRow &row, WallTime at)>;
  // `marksWanted` says whether the sink needs each row's marks worded now; without it, always.
  void setAnswerSink(AnswerSink sink, std::function<bool()> marksWanted = {}) {
    answerSink_ = std::move(sink);
    marksWanted_ = std::move(marksWanted);
  }
  // The interfaces the latest round broadcast on.
  [[nodiscard]] const QStringList &roundInterfaces() const noexcept { return roundInterfaces_; }

Q_SIGNALS:
  void finished();
  void deviceCountChanged(std::size_t count);
  // A round begins: its broadcasts are out (roundInterfaces() names where), its targets follow.
  void roundStarted();
  // Every request of the round is out; the next round follows after --interval.
  void roundRequestsSent();
  // Once, when the first round's broadcasts are out (or only targets are asked): the
  // interfaces the request went out on.
  void firstRoundStarted(const QStringList &interfaces);

private:
  void bound();
  void startRound();
  void sendBroadcasts();
  void noteRefusedLinks(const std::vector<BroadcastLink> &links, const RequestOutcome &sent);
  void targetsSwept(const SweepOutcome &outcome);
  void roundSent();
  void timerFired();
  // Does what the schedule decided: a round now, the end, and when the timer fires next.
  void follow(const RoundDecision &decision);
  void deviceAppended(int row);
  void deviceAnswered(int row);
  [[nodiscard]] bool goalReached() const;
  void emitWatchEvent(WatchEvent event);
  void reportMissingExpected();
  [[nodiscard]] std::vector<std::uint32_t> targetsNotAnswered() const;

  ScanOptions options_;
  ProblemSink problems_;
  DiscoverySession session_;
  // A watch's rows, worded as the scan's are.
  ScanRowFiller watchRows_{session_.devices(), session_.origins()};
  std::vector<std::uint32_t> targets_;

  RoundSchedule schedule_;
  // Fires when the schedule's next deadline is due.
  QTimer timer_;
  MonotonicTime timerDue_{};
  // Rounds whose requests are all out.
  int roundsSent_ = 0;
  std::size_t roundDelivered_ = 0;
  std::optional<ExpectCheck> expect_;
  std::optional<WatchTracker> tracker_;
  WatchSink watchSink_;
  AnswerSink answerSink_;
  std::function<bool()> marksWanted_;
  QStringList roundInterfaces_;
  int watchRoundsEnded_ = 0;
  std::size_t requestsDelivered_ = 0;
  bool started_ = false;
  // Links that refused the request, said once until they take it again.
  std::set<QString> failingLinks_;
  bool targetsFailing_ = false;
  bool listFullSaid_ = false;
  bool trackerFullSaid_ = false;
  bool stopping_ = false;
  bool finished_ = false;
};

} // namespace vostrel::scan
