#include "sim_options.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vostrel::sim {
namespace {

struct RejectedCase {
  std::string name;
  std::vector<std::string_view> args;
  std::string error;
};

void PrintTo(const RejectedCase &row, std::ostream *out) {
  *out << row.name;
}

class RejectedCommandLine : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedCommandLine, namesWhatIsWrong) {
  const auto parsed = parseCommandLine(GetParam().args);
  EXPECT_EQ(parsed.status, ParseStatus::Error);
  EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RejectedCommandLine,
    testing::Values(
        RejectedCase{"unknownOptionIsNamedEvenWithoutValue",
                     {"--bogus"},
                     "unknown option '--bogus' (see --help)"},
        RejectedCase{"missingValue", {"--count"}, "--count needs a value"},
        RejectedCase{"portAboveRange", {"--port", "65536"}, "--port: not a valid number: '65536'"},
        RejectedCase{"negativeCount", {"--count=-1"}, "--count: not a valid number: '-1'"},
        RejectedCase{"trailingGarbageInNumber",
                     {"--delay-ms", "5ms"},
                     "--delay-ms: not a valid number: '5ms'"},
        RejectedCase{"badMac",
                     {"--mac-base", "02:00"},
                     "--mac-base: expected six hex pairs like 02:00:00:00:00:01, got '02:00'"},
        RejectedCase{"burstTakesNoValue", {"--burst=yes"}, "--burst takes no value"},
        RejectedCase{"strayArgument", {"extra"}, "unexpected argument 'extra'"}),
    [](const testing::TestParamInfo<RejectedCase> &row) { return row.param.name; });

TEST(SimOptions, readsEveryOptionInBothSpellings) {
  const std::vector<std::string_view> args = {"--port=30304",
                                              "--count",
                                              "20",
                                              "--host-pattern",
                                              "dev-%d",
                                              "--mac-base",
                                              "00:11:22:33:44:55",
                                              "--info=",
                                              "--ip",
                                              "10.0.0.%d",
                                              "--web-port",
                                              "81",
                                              "--payload-file",
                                              "raw.bin",
                                              "--delay-ms=5",
                                              "--jitter-ms",
                                              "7",
                                              "--seed",
                                              "99",
                                              "--source",
                                              "10.0.0.2",
                                              "--source=10.0.0.3",
                                              "--request-log",
                                              "r.log",
                                              "--burst"};
  const auto parsed = parseCommandLine(args);
  ASSERT_EQ(parsed.status, ParseStatus::Run) << parsed.error;
  const SimOptions &o = parsed.options;
  EXPECT_EQ(o.port, 30304);
  EXPECT_EQ(o.count, 20U);
  EXPECT_EQ(o.hostPattern, "dev-%d");
  EXPECT_EQ(o.macBase.value, 0x001122334455U);
  EXPECT_EQ(o.info, "");
  EXPECT_EQ(o.ip, "10.0.0.%d");
  EXPECT_EQ(o.webPort, "81");
  EXPECT_EQ(o.payloadFile, "raw.bin");
  EXPECT_EQ(o.delayMs, 5U);
  EXPECT_EQ(o.jitterMs, 7U);
  EXPECT_EQ(o.seed, 99U);
  EXPECT_EQ(o.sources, (std::vector<std::string>{"10.0.0.2", "10.0.0.3"}));
  EXPECT_EQ(o.requestLog, "r.log");
  EXPECT_TRUE(o.burst);
}

TEST(SimOptions, helpWinsOverLaterErrors) {
  const std::vector<std::string_view> args = {"--help", "--bogus"};
  EXPECT_EQ(parseCommandLine(args).status, ParseStatus::Help);
}

} // namespace
} // namespace vostrel::sim
