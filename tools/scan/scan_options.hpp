// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "expect_list.hpp"
#include "listen_address.hpp"
#include "target_addresses.hpp"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vostrel::scan {

enum class OutputFormat { Table, JsonLines, Csv };
enum class SortOrder { Arrival, Ip, Mac, Host };

struct ScanOptions {
  // Where devices listen: the request goes to this port.
  std::uint16_t port = 30303;
  // The interfaces to broadcast on; empty means every eligible one.
  QStringList interfaces;
  // Also sent by unicast to every address of these, paced at `rate` datagrams a second.
  std::vector<TargetRange> targets;
  int rate = 2000;
  // The local port to bind when it differs from `port`; 0 lets the system pick one.
  std::optional<std::uint16_t> sourcePort;
  int waitMs = 3000;
  int quietMs = 800;
  std::optional<int> count;
  // Rounds of requests; each after the first goes only to the targets that have not answered.
  int repeat = 3;
  // From one round's last send to the next round.
  int intervalMs = 250;
  // Runs until a signal, printing new, changed and gone events instead of one list.
  bool watch = false;
  // A watched device is gone once it missed this many rounds in a row.
  int goneAfter = 3;
  // The boards that should answer; the scan ends once all have. A watch marks them in its
  // events and says once which did not answer in its first `goneAfter` rounds.
  std::optional<ExpectList> expect;
  // With --watch: serve a page, service discovery and metrics over HTTP here.
  std::optional<ListenAddress> listen;
  // With --watch: the watcher's name on its page and in its labels (the host name by default).
  QString name;
  OutputFormat format = OutputFormat::Table;
  SortOrder sort = SortOrder::Arrival;
  bool verbose = false;

  [[nodiscard]] std::uint16_t boundPort() const { return sourcePort.value_or(port); }
};

enum class ScanCommand { Scan, ListInterfaces, Help, Version, UsageError };

struct ParsedScanCommandLine {
  ScanCommand command = ScanCommand::UsageError;
  ScanOptions options;
  // The help text for Help; the sentence that says what is wrong for UsageError.
  QString text;
};

// Reads the command line (`arguments` starts with the program's name) without touching the
// network. `eligibleInterfaces` is asked only when --interface is given, to check the names.
[[nodiscard]] ParsedScanCommandLine
parseScanCommandLine(const QStringList &arguments,
                     const std::function<QStringList()> &eligibleInterfaces);

} // namespace vostrel::scan
