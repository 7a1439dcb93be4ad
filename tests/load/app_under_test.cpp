// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app_under_test.hpp"

#include "discovery/discover_page_state.hpp"
#include "discovery/udp_socket.hpp"
#include "ui/discover_page.hpp"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace vostrel::bench {

namespace {

constexpr std::chrono::milliseconds kProbeInterval{2};

} // namespace

void WatchedSocketLayer::bind(std::int64_t port, BindDone done) {
  real_.bind(port,
             [this, done = std::move(done)](std::unique_ptr<DatagramSocket> socket, QString error) {
               last_ = socket.get();
               done(std::move(socket), std::move(error));
             });
}

AppUnderTest::AppUnderTest(SocketLayer &sockets, UrlOpener &opener)
    : sockets_(sockets), discoverer_(startDiscoverer(getScreenResolution, sockets_, opener)) {
  table_ = page().findChild<QTableView *>(QStringLiteral("deviceTable"));
  if (table_ == nullptr) {
    throw std::runtime_error("the page has no deviceTable");
  }
  frames_ = new FrameClock(*discoverer_.window, this);
  frames_->watch(*table_->viewport());
  probe_ = new LatencyProbe(kProbeInterval, this);
  probe_->start();

  QAbstractItemModel *model = table_->model();
  const auto noteRows = [this] { lastRowChange_ = Clock::now(); };
  connect(model, &QAbstractItemModel::rowsInserted, this, noteRows);
  connect(model, &QAbstractItemModel::rowsRemoved, this, noteRows);
  connect(model, &QAbstractItemModel::modelReset, this, noteRows);
}

AppUnderTest::~AppUnderTest() {
  probe_->stop();
}

DiscoverPage &AppUnderTest::page() const {
  return *qobject_cast<DiscoverPage *>(discoverer_.window->centralWidget());
}

DiscoverPageState &AppUnderTest::state() const {
  return page().state();
}

UdpSocket *AppUnderTest::socket() const {
  return dynamic_cast<UdpSocket *>(sockets_.openSocket());
}

int AppUnderTest::rows() const {
  return table_->model()->rowCount();
}

bool AppUnderTest::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // The probe keeps the loop waking up; this poll only matters if it is ever stopped.
  QTimer poll;
  poll.start(10);
  while (!done()) {
    if (Clock::now() >= deadline) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

std::optional<Clock::time_point>
AppUnderTest::waitForTablePaintAfter(Clock::time_point after, std::chrono::milliseconds timeout) {
  std::optional<Frame> frame;
  waitUntil(
      [&] {
        frame = frames_->firstWatchedFrameAfter(after);
        return frame.has_value();
      },
      timeout);
  if (!frame) {
    return std::nullopt;
  }
  return frame->end;
}

bool AppUnderTest::waitUntilReady(std::chrono::milliseconds timeout) {
  // Work that the toolkit does lazily after the first frame (fonts, for one) would otherwise be
  // counted against whatever is measured next.
  constexpr int kQuietSamples = 100;
  return waitUntil(
      [this] {
        return sockets_.openSocket() != nullptr &&
               frames_->firstWatchedFrameAfter({}).has_value() &&
               probe_->quietStreak() >= kQuietSamples;
      },
      timeout);
}

} // namespace vostrel::bench
