// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/blocking_calls.hpp"

#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

using vostrel::BlockingCalls;
using vostrel::OpenerAnswer;

// The pool on which the Windows opener runs its blocking shell calls. Nothing in it
// is platform code, so it is tested here.
class TestBlockingCalls : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldAnswerLaterOnTheUiThreadWithWhatTheCallGaveOrThrew_data() {
    QTest::addColumn<bool>("throws");
    QTest::newRow("answer") << false;
    QTest::newRow("exception") << true;
  }

  void shouldAnswerLaterOnTheUiThreadWithWhatTheCallGaveOrThrew() {
    QFETCH(bool, throws);
    BlockingCalls calls;
    QObject context;
    QThread *callThread = nullptr;
    QThread *answerThread = nullptr;
    std::optional<OpenerAnswer> answer;

    calls.run(
        context,
        [&](OpenerAnswer given) {
          answerThread = QThread::currentThread();
          answer = given;
        },
        [&]() -> OpenerAnswer {
          callThread = QThread::currentThread();
          if (throws) {
            throw std::runtime_error("no shell");
          }
          return OpenerAnswer{true, {}, std::nullopt};
        });

    QVERIFY(!answer.has_value());
    QTRY_VERIFY(answer.has_value());
    QVERIFY(callThread != QThread::currentThread());
    QCOMPARE(answerThread, QThread::currentThread());
    QCOMPARE(answer->value, !throws);
    QCOMPARE(static_cast<bool>(answer->error), throws);
  }

  // The page goes, or the opener with it as the program quits, while a call is inside the
  // platform: nobody waits for the call, and nobody is answered.
  void shouldNeitherWaitForNorAnswerACallWhoseAskerWent_data() {
    QTest::addColumn<bool>("callsGo");
    QTest::newRow("page destroyed") << false;
    QTest::newRow("opener destroyed") << true;
  }

  void shouldNeitherWaitForNorAnswerACallWhoseAskerWent() {
    QFETCH(bool, callsGo);
    auto calls = std::make_unique<BlockingCalls>();
    auto context = std::make_unique<QObject>();
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> finished;
    bool answered = false;

    calls->run(
        *context, [&](const OpenerAnswer &) { answered = true; },
        [&, released]() -> OpenerAnswer {
          started.set_value();
          // Bounded, so that a fault shows as a failure rather than a hang.
          released.wait_for(std::chrono::seconds(10));
          finished.set_value();
          return OpenerAnswer{true, {}, std::nullopt};
        });
    QVERIFY(started.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready);
    std::future<void> done = finished.get_future();

    if (callsGo) {
      calls.reset();
    } else {
      context.reset();
    }
    // Still inside the platform: what went did not wait for it.
    QVERIFY(done.wait_for(std::chrono::seconds(0)) == std::future_status::timeout);

    release.set_value();
    QVERIFY(done.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
    // Once the call has returned, the pool it ran on is reclaimed.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QThreadPool *>().isEmpty());
    QCoreApplication::sendPostedEvents();
    QVERIFY(!answered);
  }
};

QTEST_GUILESS_MAIN(TestBlockingCalls)
#include "tst_blocking_calls.moc"
