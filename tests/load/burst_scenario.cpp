// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app_under_test.hpp"
#include "discovery/discover_page_state.hpp"
#include "discovery/udp_socket.hpp"
#include "proc_stats.hpp"
#include "report.hpp"
#include "scenarios.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace vostrel::bench {

int runBurst(AppUnderTest &app, const Options &options, Report &report) {
  const std::int64_t expected = options.integer("expect", 10'000);
  const std::chrono::milliseconds settle{options.integer("settle-ms", 1'000)};
  const std::chrono::milliseconds timeout{options.integer("timeout-s", 60) * 1'000};

  if (!app.waitUntilReady(std::chrono::seconds(20))) {
    report.text("burst_error", "the window was not shown and bound in time");
    return 1;
  }
  if (const UdpSocket *socket = app.socket()) {
    report.count("burst_rcvbuf_bytes", socket->receiveBufferBytes());
  }
  const double frameInterval = 1'000.0 / QGuiApplication::primaryScreen()->refreshRate();
  report.figure("burst_frame_interval_ms", frameInterval);

  auto before = udpCounters();
  app.console().resetCounts();
  (void)app.probe().take();
  const Clock::time_point pressed = Clock::now();
  // What the Refresh button calls.
  app.state().resendDiscoveryMessage();
  report.figure("burst_press_call_ms", millisBetween(pressed, Clock::now()));

  ConsoleTap &console = app.console();
  const bool complete = app.waitUntil(
      [&] {
        if (console.received() >= expected) {
          return true;
        }
        const Clock::time_point lastActivity = std::max(pressed, console.lastReceived());
        return Clock::now() - lastActivity > settle;
      },
      timeout);
  const Clock::time_point lastRead = console.lastReceived();
  const Clock::time_point lastRow = app.lastRowCountChange();
  const std::optional<Clock::time_point> painted =
      app.waitForTablePaintAfter(lastRow, std::chrono::seconds(5));
  const std::vector<LatencyProbe::Sample> samples = app.probe().take();
  const std::vector<double> latency = LatencyProbe::lateness(samples);
  const LatencyProbe::Sample worst = LatencyProbe::worst(samples);
  auto after = udpCounters();

  report.count("burst_expected_devices", expected);
  report.count("burst_kernel_in_datagrams", after["InDatagrams"] - before["InDatagrams"]);
  report.count("burst_rcvbuf_errors", after["RcvbufErrors"] - before["RcvbufErrors"]);
  report.count("burst_in_errors", after["InErrors"] - before["InErrors"]);
  report.count("burst_datagrams_read", console.received());
  report.count("burst_rows", app.rows());
  report.count("burst_list_rows", static_cast<std::int64_t>(app.state().devices().size()));
  if (console.received() > 0) {
    report.figure("burst_first_read_ms", millisBetween(pressed, console.firstReceived()));
    report.figure("burst_last_read_ms", millisBetween(pressed, lastRead));
    report.figure("burst_last_read_to_last_row_ms", millisBetween(lastRead, lastRow));
  }
  if (painted) {
    report.figure("burst_last_row_to_paint_ms", millisBetween(lastRow, *painted));
    report.figure("burst_last_read_to_paint_ms", millisBetween(lastRead, *painted));
  }
  report.count("burst_loop_samples", static_cast<std::int64_t>(latency.size()));
  report.figure("burst_loop_latency_p50_ms", percentile(latency, 50));
  report.figure("burst_loop_latency_p99_ms", percentile(latency, 99));
  report.figure("burst_loop_latency_max_ms", maximum(latency));
  if (!samples.empty()) {
    // When the worst wait ended, from the press: tells a stall at the start from one later.
    report.figure("burst_loop_latency_max_at_ms", millisBetween(pressed, worst.at));
  }
  report.count("burst_rss_peak_kib", statusKiB("VmHWM"));
  report.count("burst_complete", complete && painted ? 1 : 0);
  return complete && painted ? 0 : 1;
}

} // namespace vostrel::bench
