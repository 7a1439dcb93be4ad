// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/round_schedule.hpp"

#include <algorithm>

namespace vostrel {

using std::chrono::milliseconds;

RoundSchedule::RoundSchedule(RoundRules rules) : rules_(rules) {}

RoundDecision RoundSchedule::bound(MonotonicTime now) {
  if (stopped_) {
    return {};
  }
  return decide(RoundDecision::Action::SendRound, now);
}

RoundDecision RoundSchedule::roundSent(MonotonicTime now, std::size_t delivered) {
  if (stopped_) {
    return {};
  }
  ++roundsSent_;
  delivered_ += delivered;
  if (delivered_ == 0) {
    // Not one request left the computer in the first round: the next would fail the same way.
    return stop();
  }
  bool waitStarted = false;
  if (rules_.watch || roundsSent_ < rules_.repeat) {
    nextRoundAt_ = now + rules_.interval;
  } else {
    if (roundsSent_ == rules_.repeat) {
      waitStarted = true;
      waitEndsAt_ = now + rules_.wait;
      // A scan that waits for given boards ends when they are there, not when answers pause.
      if (anyDevice_ && !rules_.hasGoal) {
        quietEndsAt_ = now + rules_.quiet;
      }
    }
    if (rules_.hasGoal && !goalReached_) {
      nextRoundAt_ = now + kLateRoundInterval;
    }
  }
  RoundDecision decision = decide(RoundDecision::Action::None, now);
  decision.waitStarted = waitStarted;
  return decision;
}

RoundDecision RoundSchedule::deviceAppended(MonotonicTime now) {
  if (stopped_) {
    return {};
  }
  anyDevice_ = true;
  // The quiet end runs from the latest new device once the requests are out.
  if (waiting() && !rules_.hasGoal && !rules_.watch) {
    quietEndsAt_ = now + rules_.quiet;
  }
  return decide(RoundDecision::Action::None, now);
}

RoundDecision RoundSchedule::goalReached(MonotonicTime now) {
  if (stopped_) {
    return {};
  }
  goalReached_ = true;
  // A watch goes on when every expected board is there: it is waiting for them to leave too.
  if (!rules_.watch && rules_.hasGoal) {
    return stop();
  }
  return decide(RoundDecision::Action::None, now);
}

RoundDecision RoundSchedule::timerFired(MonotonicTime now) {
  if (stopped_) {
    return {};
  }
  if ((waitEndsAt_ && *waitEndsAt_ <= now) || (quietEndsAt_ && *quietEndsAt_ <= now)) {
    return stop();
  }
  if (nextRoundAt_ && *nextRoundAt_ <= now) {
    nextRoundAt_.reset();
    return decide(RoundDecision::Action::SendRound, now);
  }
  return decide(RoundDecision::Action::None, now);
}

RoundDecision RoundSchedule::decide(RoundDecision::Action action, MonotonicTime now) {
  std::optional<MonotonicTime> next;
  for (const std::optional<MonotonicTime> &deadline : {nextRoundAt_, waitEndsAt_, quietEndsAt_}) {
    if (deadline && (!next || *deadline < *next)) {
      next = deadline;
    }
  }
  RoundDecision decision;
  decision.action = action;
  if (next) {
    // Rounded up: a timer that fires a fraction early would find nothing due.
    decision.wakeIn = std::max(milliseconds(0), std::chrono::ceil<milliseconds>(*next - now));
  }
  return decision;
}

RoundDecision RoundSchedule::stop() {
  stopped_ = true;
  nextRoundAt_.reset();
  waitEndsAt_.reset();
  quietEndsAt_.reset();
  return RoundDecision{RoundDecision::Action::Stop, std::nullopt, false};
}

} // namespace vostrel
