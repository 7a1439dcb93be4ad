// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "sim_options.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vostrel::sim {
namespace {

// Checks the command-line parser from both sides: argument lists it refuses, with the exact
// message for each, and lists it accepts, with the fields they fill. The table of refusals covers
// unknown names, missing or malformed values, and options that clash with or depend on one
// another. The tests that read back a full set of options first assert the Run status and show the
// parser's message if that fails.
struct RejectedCase {
  std::string name;
  // These views own no characters. The rows fill them from string literals, which live as long as
  // the program, so they stay valid when the test body runs.
  std::vector<std::string_view> args;
  // Compared as a whole, so any rewording of a parser message has to be repeated here.
  std::string error;
};

// Keeps failure output down to the row's name; without this overload GoogleTest would fall back to
// dumping the struct's bytes.
void PrintTo(const RejectedCase &row, std::ostream *out) {
  *out << row.name;
}

class RejectedCommandLine : public testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedCommandLine, namesWhatIsWrong) {
  const auto parsed = parseCommandLine(GetParam().args);
  EXPECT_EQ(parsed.status, ParseStatus::Error);
  EXPECT_EQ(parsed.error, GetParam().error);
}

// "--bogus" comes without a value on purpose: the parser must report the unknown name before it
// complains about a missing value. 65536 is one more than a 16-bit port can hold, and "5ms" shows
// that leading digits alone are not enough. Equal start and stop times of 2000 are refused because
// a board is up from its start until just before its stop, which would leave no time at all. The
// raw payload row also gives --new-info, so the change has content and only the clash with
// --payload-file is left to report.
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
        RejectedCase{"strayArgument", {"extra"}, "unexpected argument 'extra'"},
        RejectedCase{"lossAboveAHundred",
                     {"--loss", "101"},
                     "--loss: not a percentage from 0 to 100: '101'"},
        RejectedCase{
            "lossWithPercentSign", {"--loss=30%"}, "--loss: not a percentage from 0 to 100: '30%'"},
        RejectedCase{"changeWithoutWhatChanges",
                     {"--change-after-ms", "100"},
                     "--change-after-ms needs --new-host-pattern, --new-ip or --new-info"},
        RejectedCase{"newAnswerWithoutWhen",
                     {"--new-ip", "10.0.0.9"},
                     "--new-host-pattern, --new-ip and --new-info need --change-after-ms"},
        RejectedCase{"changeOfARawPayload",
                     {"--payload-file", "raw.bin", "--change-after-ms=5", "--new-info=x"},
                     "--change-after-ms cannot change the answer of --payload-file"},
        RejectedCase{"leavingBeforeBooting",
                     {"--start-after-ms", "2000", "--stop-after-ms", "2000"},
                     "--stop-after-ms must be later than --start-after-ms"},
        RejectedCase{
            "negativeStagger", {"--stagger-ms", "-10"}, "--stagger-ms: not a valid number: '-10'"}),
    [](const testing::TestParamInfo<RejectedCase> &row) { return row.param.name; });

// Mixes "--name value" with "--name=value" in one command line, so that an option of one form must
// not swallow its neighbour. "--burst" stands last and takes no value.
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
  // The pattern is stored as typed; %d is filled in per device only when the announcement is
  // built.
  EXPECT_EQ(o.hostPattern, "dev-%d");
  EXPECT_EQ(o.macBase.value, 0x001122334455U);
  // "--info=" is an explicit empty value and must replace the default text rather than count as a
  // missing value.
  EXPECT_EQ(o.info, "");
  EXPECT_EQ(o.ip, "10.0.0.%d");
  EXPECT_EQ(o.webPort, "81");
  EXPECT_EQ(o.payloadFile, "raw.bin");
  EXPECT_EQ(o.delayMs, 5U);
  EXPECT_EQ(o.jitterMs, 7U);
  EXPECT_EQ(o.seed, 99U);
  // --source may be given more than once, and the values are kept in the order given. The extra
  // parentheses are needed because the preprocessor would otherwise split the macro's arguments at
  // the comma inside the braces.
  EXPECT_EQ(o.sources, (std::vector<std::string>{"10.0.0.2", "10.0.0.3"}));
  EXPECT_EQ(o.requestLog, "r.log");
  EXPECT_TRUE(o.burst);
}

// The values also satisfy the rules between options: the stop at 9000 is later than the start at
// 1000, and the change time comes together with new answer texts.
TEST(SimOptions, readsTheLifeOfTheBoardsAndTheirLoss) {
  const std::vector<std::string_view> args = {
      "--loss",       "30",        "--start-after-ms",  "1000",  "--stop-after-ms=9000",
      "--stagger-ms", "250",       "--change-after-ms", "4000",  "--new-host-pattern",
      "moved-%d",     "--new-ip=", "--new-info",        "fw 2.0"};
  const auto parsed = parseCommandLine(args);
  ASSERT_EQ(parsed.status, ParseStatus::Run) << parsed.error;
  const SimOptions &o = parsed.options;
  EXPECT_EQ(o.lossPercent, 30U);
  EXPECT_EQ(o.startAfterMs, 1000U);
  EXPECT_EQ(o.stopAfterMs, 9000U);
  EXPECT_EQ(o.staggerMs, 250U);
  EXPECT_EQ(o.changeAfterMs, 4000U);
  EXPECT_EQ(o.newHostPattern, "moved-%d");
  // Given but empty differs from not given: an unset optional would not compare equal to "". The
  // difference matters because SimulatedBoards replaces the old address whenever this optional
  // holds a value, even an empty one.
  EXPECT_EQ(o.newIp, "");
  EXPECT_EQ(o.newInfo, "fw 2.0");

  // An empty argument list leaves the defaults in place. The two unset optionals are what make
  // boards stay up without end and keep their first answer.
  const SimOptions defaults = parseCommandLine({}).options;
  EXPECT_EQ(defaults.lossPercent, 0U);
  EXPECT_FALSE(defaults.stopAfterMs);
  EXPECT_FALSE(defaults.changeAfterMs);
}

// "--bogus" alone is an error, as the table shows, so the Help status here depends on --help being
// met first.
TEST(SimOptions, helpWinsOverLaterErrors) {
  const std::vector<std::string_view> args = {"--help", "--bogus"};
  EXPECT_EQ(parseCommandLine(args).status, ParseStatus::Help);
}

} // namespace
} // namespace vostrel::sim
