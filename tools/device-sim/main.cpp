// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "answer_schedule.hpp"
#include "board_pages.hpp"
#include "request_log.hpp"
#include "sim_loop.hpp"
#include "sim_options.hpp"
#include "simulated_boards.hpp"
#include "udp_endpoint.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

using namespace vostrel::sim;

// Turns the command line into a running simulator: it parses the options, blocks the stop signals,
// builds endpoints, log, boards and optional web pages, and hands them to SimLoop until a signal
// arrives. Setup failures travel as exceptions to the one handler in main, which prints them and
// exits with 1; a bad command line exits with 2 before anything is opened.
[[nodiscard]] std::string readWholeFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot read payload file " + path);
  }
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// SIGTERM and SIGINT arrive as a readable descriptor, so the loop stops between two steps and
// every socket and file is closed by its owner.
[[nodiscard]] int stopSignalDescriptor() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Without blocking, the default action would end the process before the descriptor could report
  // the signal.
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) {
    throw std::runtime_error(std::string("sigprocmask: ") + std::strerror(errno));
  }
  const int fd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (fd < 0) {
    throw std::runtime_error(std::string("signalfd: ") + std::strerror(errno));
  }
  return fd;
}

} // namespace

int main(int argc, char **argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::string_view programName = argc > 0 ? argv[0] : "vostrel-device-sim";
  const ParsedCommandLine parsed = parseCommandLine(args);
  if (parsed.status == ParseStatus::Help) {
    std::cout << usageText(programName);
    return 0;
  }
  if (parsed.status == ParseStatus::Error) {
    std::cerr << "vostrel-device-sim: " << parsed.error << '\n';
    return 2;
  }
  const SimOptions &options = parsed.options;

  try {
    // Comes before the sockets, so a signal during setup stays pending and stops the loop on its
    // first turn.
    const int stopFd = stopSignalDescriptor();
    std::vector<UdpEndpoint> endpoints;
    // The wildcard endpoint must be first: SimLoop takes the endpoints after it as the sources for
    // answers.
    endpoints.emplace_back("0.0.0.0", options.port);
    for (const auto &source : options.sources) {
      endpoints.emplace_back(source, options.port);
    }
    // SimLoop keeps a reference to this log and a pointer to the pages, so both are declared
    // before the loop and destroyed after it.
    RequestLog requestLog(options.requestLog);
    SimulatedBoards boards(options, options.payloadFile
                                        ? std::optional(readWholeFile(*options.payloadFile))
                                        : std::nullopt);
    std::optional<BoardPages> pages;
    if (options.httpPort) {
      pages.emplace(*options.httpPort);
    }
    SimLoop loop(std::move(boards), std::move(endpoints),
                 AnswerSchedule(options.delayMs, options.jitterMs, options.burst, options.seed,
                                options.lossPercent),
                 requestLog, pages ? &*pages : nullptr);
    // Printed once the setup has succeeded, and flushed by std::endl, so a script reading a pipe
    // can wait for this line before it sends requests.
    std::cout << "vostrel-device-sim: " << options.count
              << " device(s) listening on 0.0.0.0:" << options.port << std::endl;
    const int status = loop.run(stopFd);
    ::close(stopFd);
    return status;
  } catch (const std::exception &error) {
    std::cerr << "vostrel-device-sim: " << error.what() << '\n';
    return 1;
  }
}
