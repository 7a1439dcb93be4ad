// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/vendor_registry.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Figures for the MAC vendor registry over the lists that ieee-data installs (or the directory
// in VOSTREL_IEEE_DATA): how long a load takes, how many lookups a second one thread makes, and
// the memory the loaded registry holds. The last lines printed are the figures.
namespace {

using vostrel::VendorRegistry;

std::string directory() {
  const char *configured = std::getenv("VOSTREL_IEEE_DATA");
  return configured != nullptr ? configured : std::string(VendorRegistry::kDefaultDirectory);
}

const VendorRegistry &registry() {
  static const VendorRegistry loaded = VendorRegistry::load(directory());
  return loaded;
}

// Resident set size from /proc/self/statm, in bytes.
long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

// MAC texts as a network shows them: mostly registered prefixes of every length (taken from the
// lists themselves, in the three text forms), some locally administered, some unregistered.
std::vector<std::string> macs() {
  std::vector<std::string> prefixes;
  for (const char *list : {"oui.csv", "mam.csv", "oui36.csv"}) {
    std::ifstream in(directory() + "/" + list);
    std::string line;
    while (std::getline(in, line)) {
      const auto first = line.find(',');
      const auto second = line.find(',', first + 1);
      if (first != std::string::npos && second != std::string::npos && second - first - 1 <= 9) {
        prefixes.push_back(line.substr(first + 1, second - first - 1));
      }
    }
  }
  std::mt19937 random(30303);
  std::vector<std::string> texts;
  for (int i = 0; i < 4096; ++i) {
    const bool unlisted = i % 8 == 0 || prefixes.empty();
    std::string digits =
        unlisted ? std::string(i % 16 == 0 ? "0A" : "00") : prefixes[random() % prefixes.size()];
    while (digits.size() < 12) {
      digits.push_back("0123456789ABCDEF"[random() % 16]);
    }
    std::string text;
    const char separator = i % 3 == 0 ? ':' : i % 3 == 1 ? '-' : '\0';
    for (std::size_t k = 0; k < 12; k += 2) {
      if (k != 0 && separator != '\0') {
        text.push_back(separator);
      }
      text += digits.substr(k, 2);
    }
    texts.push_back(text);
  }
  return texts;
}

void load(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(VendorRegistry::load(directory()));
  }
}

void lookup(benchmark::State &state) {
  const std::vector<std::string> texts = macs();
  std::size_t named = 0;
  std::size_t at = 0;
  for (auto _ : state) {
    const auto vendor = registry().lookup(texts[at]);
    if (vendor) {
      ++named;
    }
    benchmark::DoNotOptimize(vendor);
    at = (at + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["named_share"] =
      static_cast<double>(named) / static_cast<double>(state.iterations());
}

class FigureReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_name.str() == "vendor_registry/lookup" &&
          run.counters.count("items_per_second")) {
        lookupsPerSecond = run.counters.at("items_per_second");
      }
      if (run.run_name.str() == "vendor_registry/load") {
        loadMilliseconds = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double lookupsPerSecond = 0;
  double loadMilliseconds = 0;
};

} // namespace

int main(int argc, char **argv) {
  benchmark::RegisterBenchmark("vendor_registry/load", load)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("vendor_registry/lookup", lookup);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }

  // Measured before anything else allocates: what one loaded registry adds to the process.
  malloc_trim(0);
  const long before = residentBytes();
  const VendorRegistry &loaded = registry();
  malloc_trim(0);
  const long after = residentBytes();

  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::fflush(stdout);
  std::printf("vendor_registry_assignments: %zu\n", loaded.size());
  std::printf("vendor_registry_heap_bytes: %zu\n", loaded.memoryBytes());
  std::printf("vendor_registry_rss_growth_bytes: %ld\n", after - before);
  std::printf("vendor_registry_load_ms: %.1f\n", reporter.loadMilliseconds);
  std::printf("vendor_lookups_per_second: %.0f\n", reporter.lookupsPerSecond);
  return 0;
}
