// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_text.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vostrel {
namespace {

using namespace std::string_literals;

// Both escape suites share this row type. An input that holds a NUL needs the s suffix, since a
// plain literal converted to std::string ends at the first NUL.
struct EscapeCase {
  std::string name;
  std::string input;
  std::string output;
};

void PrintTo(const EscapeCase &row, std::ostream *out) {
  *out << row.name;
}

class EscapeLatin1 : public testing::TestWithParam<EscapeCase> {};

// Each input byte is one Latin-1 character, so no input is malformed and the output is always
// determined byte by byte.
TEST_P(EscapeLatin1, makesOneHarmlessUtf8Line) {
  EXPECT_EQ(escapeLatin1ForConsole(GetParam().input), GetParam().output);
}

// A byte from 0xA1 up, except 0xAD, becomes two UTF-8 bytes: 0xE9 gives 0xC3 (0xC0 plus its top
// two bits) and 0xA9 (0x80 plus its low six). Backslashes are doubled so that a received "\x41"
// can't be taken for an escape this function wrote. Literals such as "a\xA0" "b" are split because
// a hex escape swallows every hex digit that follows it, and b is one.
INSTANTIATE_TEST_SUITE_P(
    NetworkText, EscapeLatin1,
    testing::Values(
        EscapeCase{"plainAsciiIsUnchanged", "Received response: A B C", "Received response: A B C"},
        EscapeCase{"tabLineFeedCarriageReturnGetShortEscapes", "a\tb\nc\r", "a\\tb\\nc\\r"},
        EscapeCase{"backslashIsDoubled", "C:\\x41", "C:\\\\x41"},
        EscapeCase{"nulIsHexEscaped", "a\0b"s, "a\\x00b"},
        EscapeCase{"escapeAndOtherC0AreLowerCaseHex", "\x1B[2J\x1F\x0B", "\\x1b[2J\\x1f\\x0b"},
        EscapeCase{"deleteIsHexEscaped", "\x7F", "\\x7f"},
        EscapeCase{"c1ControlsAreHexEscaped", "\x80\x85\x9B\x9F", "\\x80\\x85\\x9b\\x9f"},
        EscapeCase{"latin1LettersBecomeUtf8", "caf\xE9 \xFF", "caf\xC3\xA9 \xC3\xBF"},
        EscapeCase{"noBreakSpaceAndSoftHyphenAreHexEscaped",
                   "a\xA0"
                   "b\xAD"
                   "c",
                   "a\\xa0b\\xadc"},
        EscapeCase{"visibleLatin1NextToThemBecomesUtf8", "\xA1\xAC\xAE",
                   "\xC2\xA1\xC2\xAC\xC2\xAE"},
        EscapeCase{"utf8BytesAreTakenAsTwoLatin1Characters", "\xC3\xA9", "\xC3\x83\xC2\xA9"}),
    rowName<EscapeCase>);

class EscapeUtf8 : public testing::TestWithParam<EscapeCase> {};

// Here the input is decoded as UTF-8 first, so the two bytes C3 A9 stay one letter, where the
// Latin-1 function makes two of them.
TEST_P(EscapeUtf8, makesOneHarmlessUtf8Line) {
  EXPECT_EQ(escapeUtf8ForConsole(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    UnicodeText, EscapeUtf8,
    testing::Values(
        EscapeCase{"plainAsciiIsUnchanged", "An error occurred: x", "An error occurred: x"},
        EscapeCase{"controlsAndBackslashAsForNetworkText", "a\tb\n\\\x1B\x7F"s,
                   "a\\tb\\n\\\\\\x1b\\x7f"},
        EscapeCase{"encodedC1ControlIsHexEscaped", "\xC2\x85\xC2\x9B", "\\x85\\x9b"},
        EscapeCase{"validUtf8IsKept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                   "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        EscapeCase{"lineAndParagraphSeparatorsAreEscaped",
                   "a\xE2\x80\xA8"
                   "b\xE2\x80\xA9",
                   "a\\u{2028}b\\u{2029}"},
        EscapeCase{"bidiOverrideIsEscaped",
                   "\xE2\x80\xAE"
                   "abc\xE2\x81\xA6",
                   "\\u{202e}abc\\u{2066}"},
        EscapeCase{"zeroWidthAndByteOrderMarkAreEscaped", "\xE2\x80\x8B\xEF\xBB\xBF",
                   "\\u{200b}\\u{feff}"},
        EscapeCase{"encodedNoBreakSpaceAndSoftHyphenAreHexEscaped", "\xC2\xA0\xC2\xAD",
                   "\\xa0\\xad"},
        EscapeCase{"otherSpacesAreEscaped",
                   "a\xE3\x80\x80"
                   "b\xE2\x80\xAF",
                   "a\\u{3000}b\\u{202f}"},
        EscapeCase{"tagCharactersAreEscapedWithFiveDigits", "\xF3\xA0\x80\x81\xF3\xA0\x81\x81",
                   "\\u{e0001}\\u{e0041}"},
        EscapeCase{"variationSelectorsAreEscaped",
                   "\xE2\x9D\xA4\xEF\xB8\x8F"
                   "a\xF3\xA0\x84\x80",
                   "\xE2\x9D\xA4\\u{fe0f}a\\u{e0100}"},
        EscapeCase{"privateUseAndUnassignedAreEscaped", "\xEE\x80\x80\xCD\xB8\xF4\x8F\xBF\xBF",
                   "\\u{e000}\\u{0378}\\u{10ffff}"},
        EscapeCase{"combiningMarksAndOtherScriptsAreKept", "e\xCC\x81 \xD7\xA9 \xE4\xB8\xAD",
                   "e\xCC\x81 \xD7\xA9 \xE4\xB8\xAD"},
        EscapeCase{"loneContinuationByteIsReplaced",
                   "a\x80"
                   "b",
                   "a\xEF\xBF\xBD"
                   "b"},
        EscapeCase{"truncatedSequenceIsOneReplacement", "a\xE2\x82", "a\xEF\xBF\xBD"},
        EscapeCase{"overlongNulIsTwoReplacements", "\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"encodedSurrogateIsReplacedPerByte", "\xED\xA0\x80",
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"beyondUnicodeIsReplaced", "\xF4\x90\x80\x80",
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
    rowName<EscapeCase>);

class ConsoleSinkTest : public testing::Test {
protected:
  // The sink is shared by the whole process, and the tests' lambdas refer to their own local
  // variables. Left in place, it would let a later line write into a vector that is gone.
  void TearDown() override { setConsoleSink({}); }
};

TEST_F(ConsoleSinkTest, sinkReceivesEscapedLines) {
  std::vector<std::string> lines;
  // The text is copied into a string, as the view need not stay valid after the call.
  setConsoleSink([&](std::string_view line) { lines.emplace_back(line); });
  printLatin1Line("Received response: A\nB\xE9");
  printUtf8Line("bad \xFF");
  writeConsoleLine("as is");
  // The line feed inside the first line arrives as a backslash and an n, so one print call stays
  // one line. The sink gets the text without a line end.
  EXPECT_EQ(lines, (std::vector<std::string>{"Received response: A\\nB\xC3\xA9", "bad \xEF\xBF\xBD",
                                             "as is"}));
}

// The lines vector has no lock of its own: the test relies on the console calling the sink from
// one thread at a time, which is the rule it checks.
TEST_F(ConsoleSinkTest, linesFromManyThreadsNeverOverlap) {
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::string> lines;
  setConsoleSink([&](std::string_view line) {
    // fetch_add returns the value before the addition, so anything but 0 means another thread is
    // still inside the sink.
    if (inside.fetch_add(1) != 0) {
      overlapped = true;
    }
    lines.emplace_back(line);
    inside.fetch_sub(1);
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value, because the loop changes it while the threads run.
    writers.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        printLatin1Line("writer " + std::to_string(t));
      }
    });
  }
  // All writers must be joined before the vector is read and before the locals they reach through
  // the sink go away.
  for (auto &writer : writers) {
    writer.join();
  }
  EXPECT_FALSE(overlapped);
  // Four writers with 500 lines each: a lost or doubled line changes the total.
  EXPECT_EQ(lines.size(), 2000u);
}

struct DestinationCase {
  std::string name;
  ConsoleDestination destination;
  std::string onStandardOutput;
  std::string onStandardError;
};

void PrintTo(const DestinationCase &row, std::ostream *out) {
  *out << row.name;
}

class ConsoleDestinations : public testing::TestWithParam<DestinationCase> {
protected:
  // The destination is also process-wide, so each row puts standard output back for the tests that
  // follow.
  void TearDown() override { setConsoleDestination(ConsoleDestination::standardOutput); }
};

TEST_P(ConsoleDestinations, lineGoesWhereTheProgramSendsIt) {
  setConsoleDestination(GetParam().destination);
  // Both captures start before the line is printed, so that text on the wrong stream is seen as
  // well.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  printLatin1Line("Socket closed.\r");
  // The line may still be waiting to be written when the print call returns, so the flush has to
  // come before the captures are read. Its result is kept and checked after they end, since a
  // failure report printed earlier would land in the captured output.
  const bool flushed = flushConsole(std::chrono::seconds(20));
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(flushed);
  EXPECT_EQ(out, GetParam().onStandardOutput);
  EXPECT_EQ(err, GetParam().onStandardError);
}

// The carriage return in the text is escaped, and the LF is the end the console adds. With no
// destination the flush must still succeed.
INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleDestinations,
    testing::Values(DestinationCase{"standardOutputByDefaultWithItsEnd",
                                    ConsoleDestination::standardOutput, "Socket closed.\\r\n", ""},
                    DestinationCase{"standardErrorForProgramsThatPrintResults",
                                    ConsoleDestination::standardError, "", "Socket closed.\\r\n"},
                    DestinationCase{"nowhereWhenTurnedOff", ConsoleDestination::none, "", ""}),
    rowName<DestinationCase>);

} // namespace
} // namespace vostrel
