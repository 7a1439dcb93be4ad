// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "page_fixture.hpp"
#include "ui/window_caption.hpp"

#include <QSignalSpy>
#include <QTimer>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using vostrel::DeviceList;
using vostrel::DeviceTableModel;
using vostrel::DiscoverPageState;
using vostrel::WindowCaption;
using vostrel::test::announcement;
using vostrel::test::ConsoleCapture;
using vostrel::test::FakeSocketLayer;
using vostrel::test::macOf;
using vostrel::test::Page;

namespace {

const QString kTitle = QStringLiteral("Vostrel Network Discoverer");

// The page state with a small list, its table model and the caption over them; the wait for
// answers is shortened so that the silence shows soon.
struct Caption {
  explicit Caption(std::size_t maxRows = 100)
      : state(layer, nullptr, DeviceList::Limits{maxRows, 1024u * 1024u}), model(state),
        caption(model, state, nullptr, 300ms) {}

  void answer(int device) const {
    layer.lastSocket()->deliver(
        announcement("dev-" + QByteArray::number(device), macOf(device).toLatin1()),
        QStringLiteral("192.168.1.%1").arg(device + 1));
  }
  void answers(int first, int count) const {
    std::vector<QByteArray> payloads;
    for (int device = first; device < first + count; ++device) {
      payloads.push_back(
          announcement("dev-" + QByteArray::number(device), macOf(device).toLatin1()));
    }
    layer.lastSocket()->deliverAll(payloads);
  }
  // Refresh to `port`, as the page does it; the caption hears of the request from the state.
  void refresh(std::int64_t port = 30303) {
    state.setPortInput(QString::number(port));
    state.resendDiscoveryMessage();
  }

  ConsoleCapture console;
  FakeSocketLayer layer;
  DiscoverPageState state;
  DeviceTableModel model;
  WindowCaption caption;
};

} // namespace

// The main window's caption: the title, how many devices answered, or that none did.
class TestWindowCaption : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldCountTheDevicesListed_data() {
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("caption");
    QTest::newRow("one device is singular") << 1 << kTitle + QStringLiteral(" \u2014 1 device");
    QTest::newRow("twelve devices") << 12 << kTitle + QStringLiteral(" \u2014 12 devices");
  }

  void shouldCountTheDevicesListed() {
    QFETCH(int, devices);
    QFETCH(QString, caption);

    Caption c;
    c.refresh();
    for (int device = 0; device < devices; ++device) {
      c.answer(device);
    }
    // A device that answers again is still one device.
    c.answer(0);

    QTRY_COMPARE(c.caption.text(), caption);
    // Long after the wait for answers, a listed device still counts, not the silence.
    QTest::qWait(400);
    QCOMPARE(c.caption.text(), caption);
  }

  void shouldSayWhenNoDeviceAnsweredOnThePort() {
    Caption c;
    QSignalSpy changes(&c.caption, &WindowCaption::changed);
    c.refresh(30304);
    QTest::qWait(20);
    QCOMPARE(c.caption.text(), kTitle);

    const QString silence =
        kTitle + QStringLiteral(" \u2014 no answer on port 30304 (F1 for help)");
    QTRY_COMPARE(c.caption.text(), silence);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), silence);

    // A late answer is counted; the next request starts the wait again from the title.
    c.answer(0);
    QTRY_COMPARE(c.caption.text(), kTitle + QStringLiteral(" \u2014 1 device"));
    c.refresh(30303);
    QTRY_COMPARE(c.caption.text(), kTitle);
    QTRY_COMPARE(c.caption.text(),
                 kTitle + QStringLiteral(" \u2014 no answer on port 30303 (F1 for help)"));
  }

  // Nothing went out, so nothing can have gone unanswered: the caption says so at once and
  // never claims the silence of a port that was not asked.
  void shouldNeverSayNoAnswerWhenNoRequestWentOut_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("port refused at once") << QStringLiteral("port");
    QTest::newRow("broadcast refused by the socket") << QStringLiteral("broadcast");
    QTest::newRow("every copy of the request failed") << QStringLiteral("send");
  }

  void shouldNeverSayNoAnswerWhenNoRequestWentOut() {
    QFETCH(QString, why);
    Caption c;
    std::int64_t port = 30303;
    if (why == QStringLiteral("port")) {
      port = 99999;
      c.state.setPortInput(QStringLiteral("99999"));
      c.state.changePort();
    } else if (why == QStringLiteral("broadcast")) {
      c.layer.refuseBroadcast = true;
      c.state.setupSocket(30303);
    } else {
      c.layer.lastSocket()->failNextSend(QStringLiteral("Network is unreachable"));
    }
    QSignalSpy changes(&c.caption, &WindowCaption::changed);
    c.state.resendDiscoveryMessage();

    const QString notSent =
        kTitle +
        QStringLiteral(" \u2014 no request sent to port %1 (the console says why)").arg(port);
    QTRY_COMPARE(c.caption.text(), notSent);
    // Past the wait for answers it still says so, having changed once.
    QTest::qWait(400);
    QCOMPARE(c.caption.text(), notSent);
    QCOMPARE(changes.size(), 1);

    // A request that does go out starts the wait from the title again.
    c.layer.refuseBroadcast = false;
    c.state.setPortInput(QStringLiteral("30303"));
    c.state.setupSocket(30303);
    c.refresh(30303);
    QTRY_COMPARE(c.caption.text(), kTitle);
    QTRY_COMPARE(c.caption.text(),
                 kTitle + QStringLiteral(" \u2014 no answer on port 30303 (F1 for help)"));
  }

  void shouldSayTheListIsFullUntilItIsEmptied() {
    Caption c(3);
    c.refresh();
    c.answers(0, 5);
    QTRY_COMPARE(c.caption.text(), kTitle + QStringLiteral(" \u2014 3 devices \u2014 list full"));

    c.refresh();
    c.answers(10, 2);
    QTRY_COMPARE(c.caption.text(), kTitle + QStringLiteral(" \u2014 2 devices"));
  }

  // Thousands of answers in one read burst give one new caption, not one per row.
  void shouldChangeOnceForABurstOfAnswers() {
    Caption c(10'000);
    c.refresh();
    QSignalSpy changes(&c.caption, &WindowCaption::changed);
    c.answers(0, 2000);
    QTRY_COMPARE(c.caption.text(), kTitle + QStringLiteral(" \u2014 2000 devices"));
    QCOMPARE(changes.size(), 1);
  }

  // On the real page: Refresh to a port typed as hex starts the wait of three seconds, and the
  // silence is said with the port the request went to, in the caption only: nothing opens on the
  // page. The wait is shortened once it is seen to run, so the test does not sit through it.
  void shouldTellThePageCaptionWhenTheWaitEndsInSilence() {
    Page p;
    QVERIFY(p.ready());
    QCOMPARE(p.page->caption(), kTitle);
    QSignalSpy changes(p.page.get(), &vostrel::DiscoverPage::captionChanged);
    (void)p.typePort(QStringLiteral("0x7660"));
    auto *wait = p.page->findChild<QTimer *>(QStringLiteral("answerWait"));
    QVERIFY(wait != nullptr);
    QVERIFY(!wait->isActive());

    QTest::mouseClick(p.refresh, Qt::LeftButton);

    QVERIFY(wait->isActive());
    QCOMPARE(wait->intervalAsDuration(), std::chrono::milliseconds(3s));
    QTest::qWait(50);
    QCOMPARE(p.page->caption(), kTitle);
    wait->start(50ms);
    const QString silence =
        kTitle + QStringLiteral(" \u2014 no answer on port 30304 (F1 for help)");
    QTRY_COMPARE(p.page->caption(), silence);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);

    p.deliver(announcement("dev-1", "02:1A:2B:00:00:01"));
    QTRY_COMPARE(p.page->caption(), kTitle + QStringLiteral(" \u2014 1 device"));
  }
};

QTEST_MAIN(TestWindowCaption)
#include "tst_window_caption.moc"
