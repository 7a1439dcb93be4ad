// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app_under_test.hpp"
#include "discovery/discover_page_state.hpp"
#include "proc_stats.hpp"
#include "report.hpp"
#include "scenarios.hpp"

#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace vostrel::bench {

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

QString environment(const char *name) {
  return QString::fromLocal8Bit(std::getenv(name));
}

} // namespace

int runFlood(AppUnderTest &app, const Options &options, Report &report) {
  const std::string flooder = options.text("flooder", "");
  const QString deviceNamespace = environment("NETNS_DEV");
  const QString appAddress = environment("APP_ADDR");
  if (flooder.empty() || deviceNamespace.isEmpty() || appAddress.isEmpty()) {
    report.text("flood_error",
                "needs --flooder and NETNS_DEV, APP_ADDR (run it through netns-run)");
    return 1;
  }
  const std::chrono::milliseconds timeout{options.integer("timeout-s", 300) * 1'000};
  const std::chrono::milliseconds settle{options.integer("settle-ms", 1'000)};

  if (!app.waitUntilReady(std::chrono::seconds(20))) {
    report.text("flood_error", "the window was not shown and bound in time");
    return 1;
  }

  // The flooder runs in the device namespace, as a device would; `ip netns exec` execs it.
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setProgram(QStringLiteral("ip"));
  process.setArguments(
      {QStringLiteral("netns"), QStringLiteral("exec"), deviceNamespace,
       QString::fromStdString(flooder), QStringLiteral("--to"), appAddress,
       QStringLiteral("--count"), QString::number(options.integer("count", 200'000)),
       QStringLiteral("--seed"), QString::number(options.integer("seed", 1)),
       QStringLiteral("--big-every"), QString::number(options.integer("big-every", 2'000)),
       QStringLiteral("--rate"), QString::number(options.integer("rate", 0))});
  if (const std::int64_t grow = options.integer("grow", 0); grow > 0) {
    process.setArguments(process.arguments()
                         << QStringLiteral("--grow") << QString::number(grow)
                         << QStringLiteral("--grow-info-bytes")
                         << QString::number(options.integer("grow-info-bytes", 60'000)));
  }

  std::int64_t rssPeakKiB = statusKiB("VmRSS");
  const std::int64_t rssStartKiB = rssPeakKiB;
  QTimer rssSampler;
  QObject::connect(&rssSampler, &QTimer::timeout, &app,
                   [&rssPeakKiB] { rssPeakKiB = std::max(rssPeakKiB, statusKiB("VmRSS")); });
  rssSampler.start(20);

  auto before = udpCounters();
  app.console().resetCounts();
  (void)app.probe().take();
  const std::size_t framesBefore = app.frames().frames().size();
  const Clock::time_point started = Clock::now();
  process.start();
  const bool finished =
      app.waitUntil([&process] { return process.state() == QProcess::NotRunning; }, timeout);
  const Clock::time_point sent = Clock::now();
  ConsoleTap &console = app.console();
  const bool drained = finished && app.waitUntil(
                                       [&] {
                                         const Clock::time_point last =
                                             std::max(sent, console.lastReceived());
                                         return Clock::now() - last > settle;
                                       },
                                       timeout);
  const Clock::time_point ended = std::max(sent, console.lastReceived());
  // Only the flood counts, not the quiet wait that proved it over.
  std::vector<LatencyProbe::Sample> samples = app.probe().take();
  std::erase_if(samples, [ended](const LatencyProbe::Sample &s) { return s.at > ended; });
  const std::vector<double> latency = LatencyProbe::lateness(samples);
  const LatencyProbe::Sample worst = LatencyProbe::worst(samples);
  rssSampler.stop();
  auto after = udpCounters();
  const std::vector<Frame> &allFrames = app.frames().frames();
  const std::size_t frames = allFrames.size() - framesBefore;
  std::vector<double> frameMs;
  for (std::size_t i = framesBefore; i < allFrames.size(); ++i) {
    frameMs.push_back(millisBetween(allFrames[i].start, allFrames[i].end));
  }

  const QByteArray flooderOutput = process.readAllStandardOutput().trimmed();
  const QByteArray flooderErrors = process.readAllStandardError().trimmed();
  const DeviceList &devices = app.state().devices();
  report.text("flood_flooder",
              flooderOutput.isEmpty() ? std::string("(no output)") : flooderOutput.toStdString());
  if (!flooderErrors.isEmpty()) {
    report.text("flood_flooder_errors", flooderErrors.simplified().toStdString());
  }
  report.count("flood_flooder_exit", finished ? process.exitCode() : -1);
  report.count("flood_kernel_in_datagrams", after["InDatagrams"] - before["InDatagrams"]);
  report.count("flood_rcvbuf_errors", after["RcvbufErrors"] - before["RcvbufErrors"]);
  report.count("flood_datagrams_read", console.received());
  report.figure("flood_duration_s", millisBetween(started, ended) / 1'000.0, 3);
  report.count("flood_frames", static_cast<std::int64_t>(frames));
  report.figure("flood_frame_draw_p99_ms", percentile(frameMs, 99));
  report.figure("flood_frame_draw_max_ms", maximum(frameMs));
  report.count("flood_loop_samples", static_cast<std::int64_t>(latency.size()));
  report.figure("flood_loop_latency_p50_ms", percentile(latency, 50));
  report.figure("flood_loop_latency_p99_ms", percentile(latency, 99));
  report.figure("flood_loop_latency_max_ms", maximum(latency));
  if (!samples.empty()) {
    report.figure("flood_loop_latency_max_at_s", millisBetween(started, worst.at) / 1'000.0, 3);
  }
  report.count("flood_rows", app.rows());
  report.count("flood_list_rows", static_cast<std::int64_t>(devices.size()));
  report.count("flood_list_rows_limit", static_cast<std::int64_t>(devices.limits().maxRows));
  report.figure("flood_list_text_mib", static_cast<double>(devices.textBytes()) / kMiB);
  report.figure("flood_list_text_limit_mib",
                static_cast<double>(devices.limits().maxTextBytes) / kMiB);
  report.figure("flood_rss_start_mib", static_cast<double>(rssStartKiB) / 1024.0);
  report.figure("flood_rss_peak_mib",
                static_cast<double>(std::max(rssPeakKiB, statusKiB("VmHWM"))) / 1024.0);
  report.figure("flood_rss_end_mib", static_cast<double>(statusKiB("VmRSS")) / 1024.0);

  // The window still does what it is asked: Refresh empties the table and is painted.
  const Clock::time_point pressed = Clock::now();
  app.state().resendDiscoveryMessage();
  const bool cleared = app.waitUntil([&app] { return app.rows() == 0; }, std::chrono::seconds(5)) &&
                       app.waitForTablePaintAfter(pressed, std::chrono::seconds(5)).has_value();
  report.count("flood_refresh_clears_table", cleared ? 1 : 0);
  report.count("flood_complete", finished && drained ? 1 : 0);
  return finished && drained ? 0 : 1;
}

} // namespace vostrel::bench
