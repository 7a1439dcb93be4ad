// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "proc_stats.hpp"

#include <fstream>
#include <sstream>
#include <vector>

namespace vostrel::bench {

std::int64_t statusKiB(const std::string &field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string wanted = field + ":";
  while (std::getline(status, line)) {
    if (line.rfind(wanted, 0) == 0) {
      std::istringstream value(line.substr(wanted.size()));
      std::int64_t kib = -1;
      value >> kib;
      return kib;
    }
  }
  return -1;
}

std::map<std::string, std::int64_t> udpCounters() {
  // Two "Udp:" lines: the names, then the values in the same order.
  std::ifstream snmp("/proc/net/snmp");
  std::string line;
  std::vector<std::string> names;
  std::map<std::string, std::int64_t> counters;
  while (std::getline(snmp, line)) {
    if (line.rfind("Udp:", 0) != 0) {
      continue;
    }
    std::istringstream fields(line.substr(4));
    if (names.empty()) {
      std::string name;
      while (fields >> name) {
        names.push_back(name);
      }
      continue;
    }
    for (const std::string &name : names) {
      std::int64_t value = 0;
      if (!(fields >> value)) {
        break;
      }
      counters[name] = value;
    }
    break;
  }
  return counters;
}

} // namespace vostrel::bench
