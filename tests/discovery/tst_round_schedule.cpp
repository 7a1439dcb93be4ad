// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/round_schedule.hpp"

#include <QTest>

#include <vector>

using vostrel::MonotonicTime;
using vostrel::RoundDecision;
using vostrel::RoundRules;
using vostrel::RoundSchedule;
using namespace std::chrono_literals;

namespace {

// Table-driven test that plays timed events into a RoundSchedule and checks each decision it
// returns. A row pairs RoundRules with a list of Steps, and a Step holds an event, its time and
// the expected answer. The schedule is handed the time with each event, so thousands of
// milliseconds pass without real waiting. Steps within a row share one schedule, so their order
// matters: each expected answer depends on the events before it.
enum class Event { Bound, RoundSent, DeviceAppended, GoalReached, TimerFired };
using Action = RoundDecision::Action;
// Stands for an empty wakeIn. It is negative so that it cannot be mistaken for a real delay, and a
// step that leaves wakeInMs out asserts that no wake-up is requested.
constexpr int kNoTimer = -1;

// One event at `atMs` and the decision it must give.
struct Step {
  int atMs;
  Event event;
  Action action;
  int wakeInMs = kNoTimer;
  // For RoundSent: how many requests left the computer.
  std::size_t delivered = 1;
  // Expected true only on the step where the wait begins. It is compared on every step, so a
  // schedule that announced the wait a second time, for instance after a late round, would fail.
  bool waitStarted = false;
};

// The three durations are kept well apart so that the expected wake-up shows which limit was
// chosen: 250 is the interval, 800 the quiet time and 3000 the wait.
RoundRules rules(int repeat, bool hasGoal = false, bool watch = false) {
  RoundRules made;
  made.repeat = repeat;
  made.interval = 250ms;
  made.wait = 3000ms;
  made.quiet = 800ms;
  made.hasGoal = hasGoal;
  made.watch = watch;
  return made;
}

} // namespace

// QTest stores column values by meta-type, so both column types are declared to it, at global
// scope as the macro requires.
Q_DECLARE_METATYPE(RoundRules)
Q_DECLARE_METATYPE(std::vector<Step>)

class RoundScheduleTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // QTest pairs the two slots by the _data suffix: this one fills the table, then followsTheRules
  // runs once per row.
  void followsTheRules_data();
  void followsTheRules();
};

void RoundScheduleTest::followsTheRules_data() {
  QTest::addColumn<RoundRules>("rules");
  QTest::addColumn<std::vector<Step>>("steps");
  using E = Event;
  using A = Action;

  // The wait counts from the moment the last round was sent: 515 + 3000 = 3515. A timer at 3514 is
  // therefore 1 ms early and only asks for the rest.
  QTest::newRow("repeat: rounds an interval apart, then the wait, then stop")
      << rules(3)
      << std::vector<Step>{
             {0, E::Bound, A::SendRound},        {5, E::RoundSent, A::None, 250},
             {255, E::TimerFired, A::SendRound}, {260, E::RoundSent, A::None, 250},
             {510, E::TimerFired, A::SendRound}, {515, E::RoundSent, A::None, 3000, 1, true},
             {3514, E::TimerFired, A::None, 1},  {3515, E::TimerFired, A::Stop}};
  QTest::newRow("interval: a timer that fires early sends nothing and waits for the rest")
      << rules(2)
      << std::vector<Step>{{0, E::Bound, A::SendRound},
                           {0, E::RoundSent, A::None, 250},
                           {100, E::TimerFired, A::None, 150},
                           {250, E::TimerFired, A::SendRound}};
  QTest::newRow("nothing delivered in the first round: stop at once")
      << rules(3)
      << std::vector<Step>{{0, E::Bound, A::SendRound}, {0, E::RoundSent, A::Stop, kNoTimer, 0}};
  QTest::newRow("a later round that delivers nothing is no reason to stop")
      << rules(2)
      << std::vector<Step>{{0, E::Bound, A::SendRound},
                           {0, E::RoundSent, A::None, 250},
                           {250, E::TimerFired, A::SendRound},
                           {250, E::RoundSent, A::None, 3000, 0, true}};
  // The device at 1 ms comes before the wait, so quiet time counts from the wait's start: 2 + 800
  // = 802. The device at 500 moves the end to 1300, which leaves 498 when the old timer fires at
  // 802.
  QTest::newRow("quiet: ends after the last new device once the wait has begun")
      << rules(1)
      << std::vector<Step>{{0, E::Bound, A::SendRound},
                           {1, E::DeviceAppended, A::None},
                           {2, E::RoundSent, A::None, 800, 1, true},
                           {500, E::DeviceAppended, A::None, 800},
                           {802, E::TimerFired, A::None, 498},
                           {1300, E::TimerFired, A::Stop}};
  QTest::newRow("quiet: does not start before the first device")
      << rules(1)
      << std::vector<Step>{{0, E::Bound, A::SendRound},
                           {0, E::RoundSent, A::None, 3000, 1, true},
                           {2000, E::DeviceAppended, A::None, 800},
                           {2800, E::TimerFired, A::Stop}};
  // The nearer deadline wins. At 2500 quiet time would last until 3300, but the wait ends at 3000,
  // so the wake-up is 500.
  QTest::newRow("wait: ends the scan even while devices keep coming")
      << rules(1)
      << std::vector<Step>{{0, E::Bound, A::SendRound},
                           {0, E::RoundSent, A::None, 3000, 1, true},
                           {2500, E::DeviceAppended, A::None, 500},
                           {2999, E::DeviceAppended, A::None, 1},
                           {3000, E::TimerFired, A::Stop}};
  // The wait runs from 2 to 3002. SendRound at 1002 already carries the 2000 left of it, and
  // RoundSent then shortens that to the next late round. After the send at 2004 another round
  // would be due at 3004, past the end, so the wake-up is the remaining 998.
  QTest::newRow("goal: late rounds every second while the wait runs, no quiet end")
      << rules(1, true)
      << std::vector<Step>{{0, E::Bound, A::SendRound},
                           {1, E::DeviceAppended, A::None},
                           {2, E::RoundSent, A::None, 1000, 1, true},
                           {500, E::DeviceAppended, A::None, 502},
                           {1002, E::TimerFired, A::SendRound, 2000},
                           {1003, E::RoundSent, A::None, 1000},
                           {2003, E::TimerFired, A::SendRound, 999},
                           {2004, E::RoundSent, A::None, 998},
                           {3002, E::TimerFired, A::Stop}};
  // A timer already pending when the scan stops may still fire. It must neither send another round
  // nor ask for a new wake-up.
  QTest::newRow("goal: reached before the last round ends the scan")
      << rules(3, true)
      << std::vector<Step>{{0, E::Bound, A::SendRound},
                           {0, E::RoundSent, A::None, 250},
                           {100, E::GoalReached, A::Stop},
                           {250, E::TimerFired, A::None}};
  // Devices and goals leave the next round's time alone: after the send at 0, the wake-up is 240
  // at 10 ms and 230 at 20 ms. The jump to 10000 yields a single round, with no catching up on
  // missed ones.
  QTest::newRow("watch: rounds for ever, no wait, a goal ends nothing")
      << rules(1, true, true)
      << std::vector<Step>{
             {0, E::Bound, A::SendRound},           {0, E::RoundSent, A::None, 250},
             {10, E::DeviceAppended, A::None, 240}, {20, E::GoalReached, A::None, 230},
             {250, E::TimerFired, A::SendRound},    {251, E::RoundSent, A::None, 250},
             {501, E::TimerFired, A::SendRound},    {501, E::RoundSent, A::None, 250},
             {10000, E::TimerFired, A::SendRound},  {10000, E::RoundSent, A::None, 250, 0}};
}

void RoundScheduleTest::followsTheRules() {
  QFETCH(RoundRules, rules);
  QFETCH(std::vector<Step>, steps);
  RoundSchedule schedule(rules);
  // The clock's epoch serves as zero, since only differences between times matter here.
  const MonotonicTime start{};
  for (const Step &step : steps) {
    const MonotonicTime now = start + std::chrono::milliseconds(step.atMs);
    RoundDecision decision;
    switch (step.event) {
    case Event::Bound:
      decision = schedule.bound(now);
      break;
    case Event::RoundSent:
      decision = schedule.roundSent(now, step.delivered);
      break;
    case Event::DeviceAppended:
      decision = schedule.deviceAppended(now);
      break;
    case Event::GoalReached:
      decision = schedule.goalReached(now);
      break;
    case Event::TimerFired:
      decision = schedule.timerFired(now);
      break;
    }
    // Names the failing step in the QVERIFY2 messages. A failed check leaves the function, so the
    // row's later steps are not played.
    const QByteArray where = QByteArray::number(step.atMs) + " ms";
    QVERIFY2(decision.action == step.action, where);
    QVERIFY2(decision.waitStarted == step.waitStarted, where);
    QCOMPARE(decision.wakeIn ? static_cast<int>(decision.wakeIn->count()) : kNoTimer,
             step.wakeInMs);
  }
}

// No application object is created, because the test needs no event loop.
QTEST_APPLESS_MAIN(RoundScheduleTest)
#include "tst_round_schedule.moc"
