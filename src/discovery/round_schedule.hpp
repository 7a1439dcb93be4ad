// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace vostrel {

// Round timing runs on the monotonic clock: a clock set back or forward (NTP, a resume) must
// not move a round or end a wait early.
using MonotonicTime = std::chrono::steady_clock::time_point;

// When a live discovery asks, and when it ends.
struct RoundRules {
  // Rounds of requests, `interval` apart; the wait starts when the last is out.
  int repeat = 3;
  std::chrono::milliseconds interval{250};
  // How long the answers are taken after the last round, at most.
  std::chrono::milliseconds wait{3000};
  // A scan without a goal ends this long after the last new device, once the wait has begun.
  std::chrono::milliseconds quiet{800};
  // The scan ends when given boards or a number of them answered (--count, --expect) and, until
  // then, asks again every kLateRoundInterval while the wait runs.
  bool hasGoal = false;
  // Rounds every `interval` until stopped; no wait, no quiet, and a goal reached ends nothing.
  bool watch = false;
};

// After the --repeat rounds, a scan with a goal that still misses boards asks this often: a
// board that boots late is found within a second of its start.
inline constexpr std::chrono::milliseconds kLateRoundInterval{1000};

// What the scanner does after an event: send a round now, stop, or neither; and when its one
// timer fires next (nothing: no timer runs).
struct RoundDecision {
  enum class Action { None, SendRound, Stop };
  Action action = Action::None;
  std::optional<std::chrono::milliseconds> wakeIn;
  // This event began the wait: every round of --repeat is out.
  bool waitStarted = false;

  friend bool operator==(const RoundDecision &, const RoundDecision &) = default;
};

// The rules of a live discovery's rounds as a plain object: it takes what happened and says
// what follows, with the time given by the caller, so that every rule is tested without a
// socket, a timer or an event loop.
class RoundSchedule {
public:
  explicit RoundSchedule(RoundRules rules);

  // The socket is bound: the first round goes out now.
  [[nodiscard]] RoundDecision bound(MonotonicTime now);
  // Every request of a round is out; `delivered` of them left the computer.
  [[nodiscard]] RoundDecision roundSent(MonotonicTime now, std::size_t delivered);
  // A device joined the list.
  [[nodiscard]] RoundDecision deviceAppended(MonotonicTime now);
  // The boards or the number of them the scan waits for have answered.
  [[nodiscard]] RoundDecision goalReached(MonotonicTime now);
  // The timer set by the latest decision fired (early or late: the deadlines decide).
  [[nodiscard]] RoundDecision timerFired(MonotonicTime now);

  [[nodiscard]] int roundsSent() const noexcept { return roundsSent_; }
  // Every round of --repeat is out, and the answers are waited for.
  [[nodiscard]] bool waiting() const noexcept { return waitEndsAt_.has_value(); }
  [[nodiscard]] bool stopped() const noexcept { return stopped_; }

private:
  [[nodiscard]] RoundDecision decide(RoundDecision::Action action, MonotonicTime now);
  [[nodiscard]] RoundDecision stop();

  RoundRules rules_;
  int roundsSent_ = 0;
  std::size_t delivered_ = 0;
  bool anyDevice_ = false;
  bool goalReached_ = false;
  bool stopped_ = false;
  std::optional<MonotonicTime> nextRoundAt_;
  std::optional<MonotonicTime> waitEndsAt_;
  std::optional<MonotonicTime> quietEndsAt_;
};

} // namespace vostrel
