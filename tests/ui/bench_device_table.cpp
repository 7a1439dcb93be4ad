// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// Figures for the table's cost per answer and per scrolled frame at growing list sizes; run it
// by hand (QT_QPA_PLATFORM=offscreen ./bench_device_table). Flat figures across the sizes mean
// a redraw does not grow with the number of rows.
#include "core/console_text.hpp"
#include "discovery/discover_page_state.hpp"
#include "fake_socket_layer.hpp"
#include "fake_url_opener.hpp"
#include "ui/device_table_view.hpp"
#include "ui/discover_page.hpp"

#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string_view>
#include <vector>

using vostrel::DeviceTableView;
using vostrel::DiscoverPage;
using vostrel::test::FakeSocketLayer;
using vostrel::test::FakeUrlOpener;

namespace {

// Measures a discovery page fed by a fake socket layer, without a network. Loaded builds and shows
// the page, fills it with numbered answers and draws it once, so that this cost stays outside the
// timed blocks. One benchmark then times a further answer up to its repaint, the other a scroll
// bar move and its repaint, each with three list sizes.
QByteArray answer(int n) {
  // For n = 255 this gives "dev-255 02:1A:2B:0000ff rev1 build-1785"; the padding keeps the hex
  // part at six digits.
  return "dev-" + QByteArray::number(n) +
         " 02:1A:2B:" + QByteArray::number(n, 16).rightJustified(6, '0') + " rev1 build-" +
         QByteArray::number(n * 7);
}

struct Loaded {
  explicit Loaded(int rows) : page(std::make_unique<DiscoverPage>(layer, opener)) {
    page->resize(1280, 720);
    page->show();
    table = page->findChild<DeviceTableView *>(QStringLiteral("deviceTable"));
    std::vector<QByteArray> answers;
    answers.reserve(static_cast<std::size_t>(rows));
    for (int n = 0; n < rows; ++n) {
      answers.push_back(answer(n));
    }
    // Needs a bind that has already completed, which holds as deferBinds is left false; otherwise
    // lastSocket() would be null.
    layer.lastSocket()->deliverAll(answers);
    QCoreApplication::processEvents();
    table->viewport()->repaint();
  }

  // The layer and the opener come before the page, so they exist when its constructor takes them
  // and outlive it on destruction.
  FakeSocketLayer layer;
  FakeUrlOpener opener;
  std::unique_ptr<DiscoverPage> page;
  DeviceTableView *table = nullptr;
};

} // namespace

class BenchDeviceTable : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The console would dominate the figures.
  void initTestCase() {
    vostrel::setConsoleSink([](std::string_view) {});
  }
  void cleanupTestCase() { vostrel::setConsoleSink({}); }

  void answerAndNextFrame_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("100 rows") << 100;
    QTest::newRow("10,000 rows") << 10'000;
    QTest::newRow("50,000 rows") << 50'000;
  }

  void answerAndNextFrame() {
    QFETCH(int, rows);
    Loaded loaded(rows);
    // Numbers 0 to rows - 1 are loaded already, so every timed answer carries a new name and
    // address.
    int next = rows;
    // repaint() draws before it returns, which puts the frame inside the measured time; update()
    // would only schedule it.
    QBENCHMARK {
      loaded.layer.lastSocket()->deliver(answer(next++));
      QCoreApplication::processEvents();
      loaded.table->viewport()->repaint();
    }
  }

  void scrollOneStepAndDraw_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("100 rows") << 100;
    QTest::newRow("10,000 rows") << 10'000;
    QTest::newRow("50,000 rows") << 50'000;
  }

  void scrollOneStepAndDraw() {
    QFETCH(int, rows);
    Loaded loaded(rows);
    QScrollBar *bar = loaded.table->verticalScrollBar();
    int step = 0;
    // The remainder keeps the value within 0 to maximum: with a maximum of 99, the steps go to 37,
    // 74, then 11. Adding 1 makes the maximum itself reachable and avoids dividing by zero when
    // nothing can scroll.
    QBENCHMARK {
      bar->setValue((++step * 37) % (bar->maximum() + 1));
      loaded.table->viewport()->repaint();
    }
  }
};

QTEST_MAIN(BenchDeviceTable)
#include "bench_device_table.moc"
