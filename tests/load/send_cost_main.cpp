// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// The cost of one discovery request sent on every eligible interface, as Refresh pays it:
// enumerating the interfaces afresh and one send per interface. Meant to run in a private
// network namespace (scripts/bench-app): it broadcasts.
//   vostrel-send-cost [--rounds N]
// Prints "send_links: N", "send_round_us_median: X" and "send_round_us_p99: X".
#include "discovery/discovery_request.hpp"
#include "discovery/interfaces.hpp"
#include "discovery/udp_socket.hpp"
#include "sample_stats.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  int rounds = 2000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0) {
      rounds = std::max(1, std::atoi(argv[i + 1]));
    }
  }
  vostrel::UdpSocketLayer layer;
  std::unique_ptr<vostrel::DatagramSocket> socket;
  QString error;
  // An ephemeral port: the answers of nobody matter here.
  layer.bind(0, [&](std::unique_ptr<vostrel::DatagramSocket> bound, const QString &why) {
    socket = std::move(bound);
    error = why;
  });
  if (!socket) {
    std::fprintf(stderr, "vostrel-send-cost: %s\n", qPrintable(error));
    return 1;
  }
  socket->setBroadcastEnabled(true);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(rounds));
  std::size_t links = 0;
  int delivered = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer clock;
    clock.start();
    const std::vector<vostrel::BroadcastLink> eligible = vostrel::eligibleBroadcastLinks();
    const vostrel::RequestOutcome outcome =
        vostrel::sendDiscoveryRequest(*socket, 30399, eligible, [](std::string_view) {});
    micros.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
    links = eligible.size();
    delivered = outcome.delivered;
  }
  std::printf("send_links: %zu\nsend_links_reached: %d\n", links, delivered);
  std::printf("send_round_us_median: %.1f\nsend_round_us_p99: %.1f\n",
              vostrel::bench::percentile(micros, 50.0), vostrel::bench::percentile(micros, 99.0));
  return 0;
}
