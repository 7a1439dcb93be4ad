// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_writer.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vostrel {
namespace {

// The pipe calls of each system. Windows pipes get the 64 KiB that Linux gives by default.
#ifdef _WIN32
int openPipe(int fds[2]) {
  return ::_pipe(fds, 65536, _O_BINARY);
}
std::FILE *streamOf(int fd) {
  return ::_fdopen(fd, "wb");
}
long long readPipe(int fd, char *buffer, unsigned size) {
  return ::_read(fd, buffer, size);
}
void closePipe(int fd) {
  ::_close(fd);
}
#else
int openPipe(int fds[2]) {
  return ::pipe(fds);
}
std::FILE *streamOf(int fd) {
  return ::fdopen(fd, "w");
}
long long readPipe(int fd, char *buffer, unsigned size) {
  return ::read(fd, buffer, size);
}
void closePipe(int fd) {
  ::close(fd);
}
#endif

using namespace std::chrono_literals;

// Generous: only proves that nothing hangs.
constexpr auto kNoHang = 20s;

// Both ends of a real pipe, the write end as a stream for the writer.
struct Pipe {
  Pipe() {
    int fds[2] = {-1, -1};
    if (openPipe(fds) == 0) {
      readFd = fds[0];
      stream = streamOf(fds[1]);
    }
  }
  ~Pipe() {
    closeReader();
    if (stream != nullptr) {
      std::fclose(stream);
    }
  }
  Pipe(const Pipe &) = delete;
  Pipe &operator=(const Pipe &) = delete;

  void closeReader() {
    if (readFd != -1) {
      closePipe(readFd);
      readFd = -1;
    }
  }
  // Reads lines until one ends with `last` (which is included) or the pipe ends.
  std::vector<std::string> readThrough(std::string_view last) {
    std::vector<std::string> lines;
    char buffer[65536];
    while (true) {
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
        if (lines.back().ends_with(last)) {
          return lines;
        }
      }
      const long long got = readPipe(readFd, buffer, sizeof buffer);
      if (got <= 0) {
        return lines;
      }
      pending.append(buffer, static_cast<std::size_t>(got));
    }
  }

  int readFd = -1;
  std::FILE *stream = nullptr;
  std::string pending;
};

// SIGPIPE would end the test process: programs that write console lines to pipes ignore it.
// Windows has no such signal: the write fails there, as it does here with the signal ignored.
#ifdef SIGPIPE
constexpr int kBrokenPipeSignal = SIGPIPE;
#else
constexpr int kBrokenPipeSignal = 0;
#endif
class IgnoredBrokenPipes {
public:
  IgnoredBrokenPipes()
      : previous_(kBrokenPipeSignal != 0 ? std::signal(kBrokenPipeSignal, SIG_IGN) : SIG_DFL) {}
  ~IgnoredBrokenPipes() {
    if (kBrokenPipeSignal != 0) {
      std::signal(kBrokenPipeSignal, previous_);
    }
  }
  IgnoredBrokenPipes(const IgnoredBrokenPipes &) = delete;
  IgnoredBrokenPipes &operator=(const IgnoredBrokenPipes &) = delete;

private:
  void (*previous_)(int);
};

TEST(ConsoleWriter, linesReachTheStreamInOrderEachWithItsEnd) {
  Pipe pipe;
  ASSERT_NE(pipe.stream, nullptr);
  ConsoleWriter writer(pipe.stream);
  std::vector<std::string> expected;
  for (int i = 0; i < 2000; ++i) {
    expected.push_back("Received response: unit " + std::to_string(i));
    writer.write(expected.back());
  }
  auto read = std::async(std::launch::async, [&] { return pipe.readThrough(expected.back()); });
  ASSERT_EQ(read.wait_for(kNoHang), std::future_status::ready);
  EXPECT_EQ(read.get(), expected);
  EXPECT_TRUE(writer.flush(kNoHang));
  EXPECT_FALSE(writer.ended());
}

TEST(ConsoleWriter, stalledReaderNeverBlocksTheCallerAndTheGapIsCounted) {
  Pipe pipe;
  ASSERT_NE(pipe.stream, nullptr);
  // Four times what the pipe holds: the queue fills at once (the rest is dropped), and the
  // writer fills the pipe and then waits in fwrite with lines still queued.
  ConsoleWriter writer(pipe.stream, {1000, 256 * 1024});
  constexpr int kLines = 400;
  const std::string padding(4000, '.');
  auto printing = std::async(std::launch::async, [&] {
    for (int i = 0; i < kLines; ++i) {
      writer.write(std::to_string(i) + padding);
    }
  });
  ASSERT_EQ(printing.wait_for(kNoHang), std::future_status::ready)
      << "a write waited for the reader";
  EXPECT_FALSE(writer.flush(100ms)) << "nothing reads the pipe, yet every line was written";

  auto drained = std::async(std::launch::async, [&] { return pipe.readThrough("lines dropped"); });
  ASSERT_EQ(drained.wait_for(kNoHang), std::future_status::ready);
  std::vector<std::string> lines = drained.get();
  ASSERT_GE(lines.size(), 2u);
  const std::size_t written = lines.size() - 1;
  EXPECT_EQ(lines.back(), std::to_string(kLines - written) + " console lines dropped");
  for (std::size_t i = 0; i < written; ++i) {
    EXPECT_EQ(lines[i], std::to_string(i) + padding) << "line " << i;
  }

  // Once the reader reads again, so does the console.
  writer.write("last");
  EXPECT_EQ(pipe.readThrough("last"), std::vector<std::string>{"last"});
  EXPECT_TRUE(writer.flush(kNoHang));
}

struct FailingStreamCase {
  std::string name;
  bool closedPipe; // else the disk is full
};

void PrintTo(const FailingStreamCase &row, std::ostream *out) {
  *out << row.name;
}

class ConsoleWriterError : public testing::TestWithParam<FailingStreamCase> {};

TEST_P(ConsoleWriterError, endsConsoleOutputAndNothingElse) {
  const IgnoredBrokenPipes ignored;
  Pipe pipe;
  std::FILE *full = nullptr;
  if (GetParam().closedPipe) {
    pipe.closeReader();
  } else {
    full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
  }
  std::FILE *stream = full != nullptr ? full : pipe.stream;
  {
    ConsoleWriter writer(stream);
    writer.write("Socket bound to port 30303");
    EXPECT_TRUE(writer.flush(kNoHang));
    EXPECT_TRUE(writer.ended());
    for (int i = 0; i < 100; ++i) {
      writer.write("Sent 28 bytes to 255.255.255.255:30303");
    }
    EXPECT_TRUE(writer.flush(kNoHang)) << "lines after the error wait for nothing";
    EXPECT_TRUE(writer.ended());
  }
  if (full != nullptr) {
    std::fclose(full);
  }
}

INSTANTIATE_TEST_SUITE_P(ConsoleWriter, ConsoleWriterError,
                         testing::Values(FailingStreamCase{"readerClosedThePipe", true},
                                         FailingStreamCase{"diskIsFull", false}),
                         rowName<FailingStreamCase>);

} // namespace
} // namespace vostrel
