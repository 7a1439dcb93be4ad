// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "app/startup.hpp"
#include "console_tap.hpp"
#include "discovery/datagram_socket.hpp"
#include "frame_clock.hpp"
#include "latency_probe.hpp"
#include "sample_stats.hpp"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QTableView;

namespace vostrel {
class DiscoverPage;
class DiscoverPageState;
class SocketLayer;
class UdpSocket;
class UrlOpener;
} // namespace vostrel

namespace vostrel::bench {

// The real socket layer, with the last socket it bound kept in view for the figures.
class WatchedSocketLayer final : public SocketLayer {
public:
  explicit WatchedSocketLayer(SocketLayer &real) : real_(real) {}

  void bind(std::int64_t port, BindDone done) override;
  [[nodiscard]] std::vector<BroadcastLink> broadcastLinks() const override {
    return real_.broadcastLinks();
  }
  [[nodiscard]] std::optional<InterfaceDescription> describeInterface(int index) const override {
    return real_.describeInterface(index);
  }

  // The last bound socket while it is open, or nullptr.
  [[nodiscard]] DatagramSocket *openSocket() const {
    return last_ != nullptr && last_->isOpen() ? last_.data() : nullptr;
  }

private:
  SocketLayer &real_;
  QPointer<DatagramSocket> last_;
};

// The real window, started exactly as the program starts it (real socket layer, real page, real
// opener), with the instruments attached: frame timing of the window, a probe of event-loop
// latency, the console tap and the time of the table's last change of row count.
class AppUnderTest : public QObject {
  Q_OBJECT
public:
  AppUnderTest(SocketLayer &sockets, UrlOpener &opener);
  ~AppUnderTest() override;

  [[nodiscard]] DiscoverPage &page() const;
  [[nodiscard]] DiscoverPageState &state() const;
  [[nodiscard]] QTableView &table() const { return *table_; }
  [[nodiscard]] FrameClock &frames() const { return *frames_; }
  [[nodiscard]] LatencyProbe &probe() const { return *probe_; }
  [[nodiscard]] ConsoleTap &console() { return console_; }
  // The bound socket as the layer made it, or nullptr.
  [[nodiscard]] UdpSocket *socket() const;

  [[nodiscard]] int rows() const;
  [[nodiscard]] Clock::time_point lastRowCountChange() const noexcept { return lastRowChange_; }

  // Runs the event loop until `done` holds or `timeout` passes; returns whether it held.
  bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout);
  // Waits for a frame, ended after `after`, that painted the table's rows; its end or nullopt.
  std::optional<Clock::time_point> waitForTablePaintAfter(Clock::time_point after,
                                                          std::chrono::milliseconds timeout);
  // Shown, drawn, bound and settled (the event loop quiet for a while): what a person sees
  // before pressing anything.
  bool waitUntilReady(std::chrono::milliseconds timeout);

private:
  ConsoleTap console_;
  WatchedSocketLayer sockets_;
  Discoverer discoverer_;
  QTableView *table_ = nullptr;
  FrameClock *frames_ = nullptr;
  LatencyProbe *probe_ = nullptr;
  Clock::time_point lastRowChange_{};
};

} // namespace vostrel::bench
