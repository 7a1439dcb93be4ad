// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/announcement.hpp"
#include "core/answer_origins.hpp"
#include "core/device_list.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vostrel::DeviceRecord;

struct Answer {
  std::string_view text;
  std::string sender;
};

struct Batch {
  std::string bytes; // every answer, back to back, as a receive queue holds them
  std::vector<Answer> answers;
};

// Answers as devices send them: CRLF-separated fields, a reported address and web port, some
// free text with a Latin-1 degree sign; one in four reports an address other than its sender.
const std::vector<Answer> &answers(std::size_t devices) {
  static std::map<std::size_t, Batch> cache;
  Batch &batch = cache[devices];
  if (batch.answers.empty()) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < devices; ++i) {
      char text[200];
      char sender[32];
      const auto a = static_cast<unsigned>((i >> 16) & 0xFF);
      const auto b = static_cast<unsigned>((i >> 8) & 0xFF);
      const auto c = static_cast<unsigned>(i & 0xFF);
      std::snprintf(sender, sizeof sender, "10.%u.%u.%u", a, b, c);
      std::snprintf(text, sizeof text,
                    "SENSOR-%06zu\r\n02:1A:2B:%02X:%02X:%02X\r\nip:10.%u.%u.%u\r\nPort:80\r\n"
                    "firmware 4.12 room %zu temp 21\xB0"
                    "C\r\n",
                    i, a, b, c, a, b, i % 4 == 0 ? c ^ 1u : c, i % 97);
      batch.bytes += text;
      ends.push_back(batch.bytes.size());
      batch.answers.push_back({{}, sender});
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < devices; ++i) {
      batch.answers[i].text = std::string_view(batch.bytes).substr(start, ends[i] - start);
      start = ends[i];
    }
  }
  return batch.answers;
}

// The rules written the obvious way: regular expressions for the split and the filter, and a
// linear search of the list for the MAC.
void literalParseAndMerge(std::vector<DeviceRecord> &devices, std::string text,
                          const std::string &sender) {
  std::replace(text.begin(), text.end(), '\0', ' ');
  static const std::regex separators("[\\s\\n\\r]+");
  static const std::regex endsWithSeparator("[\\s\\n\\r]$");
  std::vector<std::string> tokens(
      std::sregex_token_iterator(text.begin(), text.end(), separators, -1),
      std::sregex_token_iterator());
  // The token iterator drops the empty text after a final separator; the rules keep it.
  if (text.empty() || std::regex_search(text, endsWithSeparator)) {
    tokens.emplace_back();
  }
  if (tokens.size() < 3) {
    return;
  }
  std::optional<std::string> ip;
  std::optional<std::string> port;
  std::string other;
  bool firstOther = true;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string &token = tokens[i];
    const bool isIp = token.starts_with("ip:");
    const bool isPort = token.starts_with("Port:");
    if (isIp) {
      ip = token.substr(token.rfind("ip:") + 3);
    }
    if (isPort) {
      port = token.substr(token.rfind("Port:") + 5);
    }
    if (i >= 2 && !isIp && !isPort) {
      other += (firstOther ? "" : " ") + token;
      firstOther = false;
    }
  }
  if (ip && *ip != sender) {
    other += " [Br: " + sender + "]";
  }
  static const std::regex nonAscii("[^\\x00-\\x7F]+");
  other = std::regex_replace(other, nonAscii, "");
  DeviceRecord record{(ip ? *ip : sender) + (port ? ":" + *port : ""), tokens[0], tokens[1], other};
  const auto listed = std::find_if(devices.begin(), devices.end(), [&](const DeviceRecord &row) {
    return row.macAddress == record.macAddress;
  });
  if (listed == devices.end()) {
    devices.push_back(std::move(record));
  } else {
    *listed = std::move(record);
  }
}

void ours(benchmark::State &state) {
  const auto &batch = answers(static_cast<std::size_t>(state.range(0)));
  vostrel::DeviceList list;
  for (auto _ : state) {
    list.clear();
    for (const Answer &answer : batch) {
      if (auto record = vostrel::parseAnnouncement(answer.text, answer.sender)) {
        benchmark::DoNotOptimize(list.merge(std::move(*record)));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same, with the origin of every row kept beside the list as the page keeps it.
void withOrigins(benchmark::State &state) {
  const auto &batch = answers(static_cast<std::size_t>(state.range(0)));
  vostrel::DeviceList list;
  vostrel::AnswerOrigins origins;
  for (auto _ : state) {
    list.clear();
    origins.clear();
    for (const Answer &answer : batch) {
      if (auto record = vostrel::parseAnnouncement(answer.text, answer.sender)) {
        const vostrel::DeviceList::MergeResult merged = list.merge(std::move(*record));
        if (merged.change == vostrel::DeviceList::Change::Dropped) {
          continue;
        }
        const std::string &ip = list.at(merged.row).ipAddress;
        benchmark::DoNotOptimize(merged.change == vostrel::DeviceList::Change::Appended
                                     ? origins.appended(merged.row, ip, 1)
                                     : origins.replaced(merged.row, ip, 1));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void literal(benchmark::State &state) {
  const auto &batch = answers(static_cast<std::size_t>(state.range(0)));
  std::vector<DeviceRecord> devices;
  for (auto _ : state) {
    devices.clear();
    for (const Answer &answer : batch) {
      literalParseAndMerge(devices, std::string(answer.text), answer.sender);
    }
    benchmark::DoNotOptimize(devices.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));

  vostrel::DeviceList list;
  for (const Answer &answer : batch) {
    if (auto record = vostrel::parseAnnouncement(answer.text, answer.sender)) {
      list.merge(std::move(*record));
    }
  }
  if (list.records() != devices) {
    state.SkipWithError("the literal implementation disagrees with ours");
  }
}

// Keeps the fastest repetition of each benchmark (least disturbed by other work on the
// machine), as CPU seconds per answer.
class FigureReporter : public benchmark::ConsoleReporter {
public:
  // Plain text: the output is read from logs and pipes.
  FigureReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
        continue;
      }
      const std::string name = run.run_name.function_name + "/" + run.run_name.args;
      const double perAnswer = run.cpu_accumulated_time / static_cast<double>(run.iterations) /
                               std::stod(run.run_name.args);
      auto [entry, inserted] = fastest_.try_emplace(name, perAnswer);
      if (!inserted) {
        entry->second = std::min(entry->second, perAnswer);
      }
    }
  }

  [[nodiscard]] std::optional<double> perAnswer(const std::string &name) const {
    const auto found = fastest_.find(name);
    return found == fastest_.end() ? std::nullopt : std::optional<double>(found->second);
  }

private:
  std::map<std::string, double> fastest_;
};

void printRatio(const char *label, std::optional<double> numerator,
                std::optional<double> denominator) {
  if (numerator && denominator && *denominator > 0) {
    std::printf("%s: %.2f\n", label, *numerator / *denominator);
  } else {
    std::printf("%s: n/a\n", label);
  }
}

} // namespace

int main(int argc, char **argv) {
  for (const long devices : {100L, 10'000L, 100'000L}) {
    benchmark::RegisterBenchmark("parse_merge/ours", ours)->Arg(devices)->Repetitions(3);
    benchmark::RegisterBenchmark("parse_merge/with_origins", withOrigins)
        ->Arg(devices)
        ->Repetitions(3);
  }
  // At 100,000 devices the linear search makes the literal version quadratic (tens of seconds
  // for each pass), so it is measured at the two smaller sizes only.
  for (const long devices : {100L, 10'000L}) {
    benchmark::RegisterBenchmark("parse_merge/literal", literal)->Arg(devices)->Repetitions(3);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::fflush(stdout);
  printRatio("parse_merge_speedup_10k", reporter.perAnswer("parse_merge/literal/10000"),
             reporter.perAnswer("parse_merge/ours/10000"));
  printRatio("per_answer_growth_100_to_100k", reporter.perAnswer("parse_merge/ours/100000"),
             reporter.perAnswer("parse_merge/ours/100"));
  printRatio("origins_cost_ratio_100k", reporter.perAnswer("parse_merge/with_origins/100000"),
             reporter.perAnswer("parse_merge/ours/100000"));
  return 0;
}
