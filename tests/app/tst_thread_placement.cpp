// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/thread_placement.hpp"

#include <QTest>

#include <pthread.h>
#include <sched.h>

#include <cstddef>
#include <latch>
#include <thread>

namespace {

// Checks that moveOffCallersCpu leaves a thread with the same CPU set as its caller, both with
// several CPUs allowed and with one. For the second case the test narrows its own set, and it puts
// the old one back before judging the results. affinityOf aborts the run on failure, so its
// callers get a valid set.
cpu_set_t affinityOf(pthread_t thread) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (pthread_getaffinity_np(thread, sizeof cpus, &cpus) != 0) {
    qFatal("pthread_getaffinity_np failed");
  }
  return cpus;
}

} // namespace

class ThreadPlacementTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void workerKeepsCallersCpus_data();
  void workerKeepsCallersCpus();
};

void ThreadPlacementTest::workerKeepsCallersCpus_data() {
  QTest::addColumn<bool>("oneCpu");
  QTest::newRow("every CPU the test may use") << false;
  QTest::newRow("one CPU: nothing to move to") << true;
}

// The move is a nudge, never a pin: once placed, the worker may run wherever its caller may, and
// it still runs to its end.
void ThreadPlacementTest::workerKeepsCallersCpus() {
  QFETCH(bool, oneCpu);
  const cpu_set_t before = affinityOf(pthread_self());
  if (oneCpu) {
    cpu_set_t single;
    CPU_ZERO(&single);
    CPU_SET(static_cast<std::size_t>(sched_getcpu()), &single);
    QCOMPARE(pthread_setaffinity_np(pthread_self(), sizeof single, &single), 0);
  } else if (CPU_COUNT(&before) < 2) {
    QSKIP("this test may use one CPU only");
  }
  // Read again after the narrowing, because a new thread inherits the set its creator has at that
  // moment.
  const cpu_set_t callers = affinityOf(pthread_self());

  std::latch placed(1);
  bool ran = false;
  std::thread worker([&] {
    // Holds the worker alive until its set has been read; a thread that has ended may have none to
    // report.
    placed.wait();
    ran = true;
  });
  vostrel::moveOffCallersCpu(worker);
  const cpu_set_t workers = affinityOf(worker.native_handle());
  placed.count_down();
  worker.join();
  QVERIFY(pthread_setaffinity_np(pthread_self(), sizeof before, &before) == 0);

  QVERIFY(CPU_EQUAL(&workers, &callers));
  QVERIFY(ran);
}

QTEST_GUILESS_MAIN(ThreadPlacementTest)
#include "tst_thread_placement.moc"
