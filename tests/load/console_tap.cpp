// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "console_tap.hpp"

#include "core/console_text.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace vostrel::bench {

namespace {

constexpr std::string_view kReceivedPrefix = "Received response: ";

} // namespace

ConsoleTap::ConsoleTap() {
  setConsoleSink([this](std::string_view line) {
    ++lines_;
    if (line.substr(0, kReceivedPrefix.size()) == kReceivedPrefix) {
      lastReceived_ = Clock::now();
      if (received_++ == 0) {
        firstReceived_ = lastReceived_;
      }
    }
    std::string out;
    out.reserve(line.size() + 1);
    out.append(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  });
}

ConsoleTap::~ConsoleTap() {
  setConsoleSink({});
}

void ConsoleTap::resetCounts() {
  received_ = 0;
  firstReceived_ = {};
  lastReceived_ = {};
}

} // namespace vostrel::bench
