// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "fuzz_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vostrel::fuzz {
namespace {

namespace fs = std::filesystem;

using Check = std::optional<std::string> (*)(std::span<const std::uint8_t>);

// Replays stored seed files through the fuzz checks as ordinary tests. targets() pairs a corpus
// directory with its check, seedFiles() walks those directories for the suite's parameters, and
// each file found becomes one FuzzSeed test that runs its directory's check on the file's bytes. A
// check returns nothing when its properties hold, or a text that says what broke. A missing or
// empty directory would yield no tests and so no failure, which is why everyTargetHasSeeds looks
// at the directories themselves.
struct Target {
  std::string corpus;
  Check check;
};

// Returned by reference to one static list, so that begin() and end() taken from separate calls
// belong to the same vector.
const std::vector<Target> &targets() {
  static const std::vector<Target> all{{"parse_merge", &checkParseMerge},
                                       {"port_rule", &checkPortRule},
                                       {"console_escape", &checkConsoleEscape},
                                       {"writers", &checkWriters}};
  return all;
}

struct SeedFile {
  std::string target;
  fs::path path;
};

void PrintTo(const SeedFile &file, std::ostream *out) {
  *out << file.path.string();
}

std::vector<SeedFile> seedFiles() {
  std::vector<SeedFile> files;
  for (const Target &target : targets()) {
    const fs::path dir = fs::path(VOSTREL_FUZZ_CORPUS_DIR) / target.corpus;
    // directory_iterator would throw here, while the suite's parameters are still being collected;
    // everyTargetHasSeeds reports the missing directory as a plain failure instead.
    if (!fs::is_directory(dir)) {
      continue;
    }
    for (const auto &entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file()) {
        files.push_back({target.corpus, entry.path()});
      }
    }
  }
  // Directories are listed in no specified order; sorting keeps the order of the tests the same
  // from run to run.
  std::sort(files.begin(), files.end(),
            [](const SeedFile &a, const SeedFile &b) { return a.path < b.path; });
  return files;
}

std::string testName(const SeedFile &file) {
  std::string name = file.target + "_" + file.path.filename().string();
  // gtest takes only letters, digits and underscores in a test name: seed-1.bin of port_rule
  // becomes port_rule_seed_1_bin. Two files of one target whose names differ only in replaced
  // characters would clash. The cast matters because isalnum is undefined for negative char
  // values.
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
  return name;
}

TEST(FuzzCorpus, everyTargetHasSeeds) {
  for (const Target &target : targets()) {
    const fs::path dir = fs::path(VOSTREL_FUZZ_CORPUS_DIR) / target.corpus;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    EXPECT_FALSE(fs::is_empty(dir)) << dir;
  }
}

class FuzzSeed : public testing::TestWithParam<SeedFile> {};

TEST_P(FuzzSeed, keepsEveryCheckedProperty) {
  // Binary mode keeps line ends and control bytes as stored, so the check sees the exact seed.
  std::ifstream in(GetParam().path, std::ios::binary);
  ASSERT_TRUE(in) << GetParam().path;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const auto target = std::find_if(targets().begin(), targets().end(),
                                   [](const Target &t) { return t.corpus == GetParam().target; });
  ASSERT_NE(target, targets().end());
  const std::optional<std::string> broken = target->check(bytes);
  EXPECT_FALSE(broken.has_value()) << broken.value_or("");
}

INSTANTIATE_TEST_SUITE_P(SeedCorpus, FuzzSeed, testing::ValuesIn(seedFiles()),
                         [](const testing::TestParamInfo<SeedFile> &row) {
                           return testName(row.param);
                         });

} // namespace
} // namespace vostrel::fuzz
