// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vostrel::bench {

class AppUnderTest;
class Report;

// "--name value" pairs from the command line.
class Options {
public:
  std::map<std::string, std::string> values;

  [[nodiscard]] std::int64_t integer(const std::string &name, std::int64_t fallback) const;
  [[nodiscard]] std::string text(const std::string &name, const std::string &fallback) const;
};

// Each returns the process's exit status: 0 when the run finished (whatever it measured), 1 when
// it could not (a wait that timed out, a tool that failed).

// One request answered by simulated devices that are already running.
int runBurst(AppUnderTest &app, const Options &options, Report &report);
// Distinct devices merged through the page, then updated in place, then scrolled through.
int runRows(AppUnderTest &app, const Options &options, Report &report);
// Random datagrams from the device namespace, sent by the flooder.
int runFlood(AppUnderTest &app, const Options &options, Report &report);

} // namespace vostrel::bench
