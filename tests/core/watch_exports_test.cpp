// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/watch_exports.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace vostrel {
namespace {

using namespace std::chrono_literals;

// Checks the texts that a watch gives to other programs and to people: the JSON list of targets,
// the metrics text, the HTML page, and HTML escaping by itself. Apart from the escape table, the
// tests start from one present board, change the fields that matter, and compare the output whole
// or search it for an exact fragment. Boards that left or never answered show which entries each
// output keeps and which it leaves out. Last-seen times rewritten in place are held against the
// same text made afresh.
struct EscapeCase {
  std::string name;
  std::string input;
  std::string output;
};

// GoogleTest finds this overload through the namespace of EscapeCase, so a failing row is printed
// by its name rather than as a dump of its bytes.
void PrintTo(const EscapeCase &row, std::ostream *out) {
  *out << row.name;
}

class HtmlEscape : public testing::TestWithParam<EscapeCase> {};

// The function appends, so the string starts empty: whatever it holds afterwards is the escaped
// input and nothing else.
TEST_P(HtmlEscape, makesTextThatCannotBecomeMarkup) {
  std::string out;
  appendHtmlEscaped(out, GetParam().input);
  EXPECT_EQ(out, GetParam().output);
}

// The ampersand row guards against escaping twice: "&lt;" holds one character to escape and must
// become "&amp;lt;". If ampersands were replaced after the angle brackets, the "<" of the img row
// would end up as "&amp;lt;" too. GoogleTest needs the names made by the last argument to be
// unique and built of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Text, HtmlEscape,
    testing::Values(EscapeCase{"plainTextIsUnchanged", "board-07 v1.2", "board-07 v1.2"},
                    EscapeCase{"hostNameWithoutSpacesCannotOpenATag", "<img/src/onerror=alert(1)>",
                               "&lt;img/src/onerror=alert(1)&gt;"},
                    EscapeCase{"quotesCannotLeaveAnAttribute", "x\" onmouseover='y'",
                               "x&quot; onmouseover=&#39;y&#39;"},
                    EscapeCase{"ampersandIsEscapedFirstAndOnce", "&lt;", "&amp;lt;"},
                    EscapeCase{"utf8PassesUnchanged", "caf\xC3\xA9", "caf\xC3\xA9"}),
    rowName<EscapeCase>);

WallTime at(std::int64_t milliseconds) {
  return WallTime(std::chrono::milliseconds(milliseconds));
}

// The board that the other tests copy and alter. Its values are repeated literally in the expected
// texts, so a change here must be carried into those strings as well.
WatchBoard presentBoard() {
  WatchBoard board;
  board.mac = "00:04:A3:12:34:56";
  board.ipAddress = "10.0.0.7";
  board.hostName = "board-07";
  board.otherInfo = "v1.2";
  board.interfaceName = Utf8Text("enp3s0");
  board.pageUrl = "http://10.0.0.7";
  board.pageTarget = "10.0.0.7";
  board.lastSeen = at(1'798'812'345'123);
  board.present = true;
  board.expected = true;
  return board;
}

// The order of the events matters: the metrics test expects the samples in this same order, and
// "changed" stands at 0 to show that a kind without events still gets its line.
WatchFacts bench3() {
  WatchFacts facts;
  facts.name = "bench-3";
  facts.interfaces = {Utf8Text("enp3s0")};
  facts.rounds = 42;
  facts.events = {{"new", 2}, {"changed", 0}, {"gone", 1}, {"missing", 1}};
  return facts;
}

// A group depends on the board having a page target, not on its being present: the board that left
// keeps its group with "present" set to "false", while the one that never answered has no target
// and is left out.
TEST(ServiceDiscovery, isOneGroupABoardWithAPageAndAnEmptyListWithoutOne) {
  WatchBoard left = presentBoard();
  left.mac = "02:00:00:00:00:08";
  left.ipAddress = "10.0.0.8:8080";
  left.pageTarget = "10.0.0.8:8080";
  left.hostName = "board-08";
  left.present = false;
  left.expected = false;
  WatchBoard neverSeen;
  neverSeen.mac = "02:00:00:00:00:09";
  neverSeen.expected = true;

  // The two flags are expected as quoted strings, because label values in a service discovery list
  // are strings, not JSON booleans.
  EXPECT_EQ(serviceDiscoveryJson({presentBoard(), left, neverSeen}, bench3()),
            "[{\"targets\":[\"10.0.0.7\"],\"labels\":{\"mac\":\"00:04:A3:12:34:56\","
            "\"hostname\":\"board-07\",\"interface\":\"enp3s0\",\"scanner\":\"bench-3\","
            "\"expected\":\"true\",\"present\":\"true\"}},"
            "{\"targets\":[\"10.0.0.8:8080\"],\"labels\":{\"mac\":\"02:00:00:00:00:08\","
            "\"hostname\":\"board-08\",\"interface\":\"enp3s0\",\"scanner\":\"bench-3\","
            "\"expected\":\"false\",\"present\":\"false\"}}]\n");
  // With no group to give, the answer is still a valid JSON array, so a reader can tell an empty
  // list from a failed one.
  EXPECT_EQ(serviceDiscoveryJson({neverSeen}, bench3()), "[]\n");
}

TEST(ServiceDiscovery, escapesBoardTextAsJsonAndReadsItAsOneByteACharacter) {
  WatchBoard board = presentBoard();
  // One of each kind: a quote, a backslash, a line feed and the byte E9. The first three get JSON
  // escapes, and E9 is read as the character U+00E9 and written as its two UTF-8 bytes C3 A9.
  board.hostName = "a\"b\\c\n\xE9";
  WatchFacts facts = bench3();
  facts.name = "lab \"3\"\x01";
  const std::string json = serviceDiscoveryJson({board}, facts);
  EXPECT_NE(json.find("\"hostname\":\"a\\\"b\\\\c\\n\xC3\xA9\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"scanner\":\"lab \\\"3\\\"\\u0001\""), std::string::npos) << json;
}

// The interface is named as the system names it, not one byte a character as the board's text.
TEST(BoardText, namesTheInterfaceInItsOwnLettersEverywhere) {
  // The name consists mostly of two-byte UTF-8 sequences. Read one byte a character, its first
  // byte D0 would turn into C3 90, and none of the searches below would find the name.
  const std::string name = "\xD0\x9F\xD0\xBE\xD0\xB4\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 2";
  WatchBoard board = presentBoard();
  board.interfaceName = Utf8Text(name);
  WatchFacts facts = bench3();
  facts.interfaces = {Utf8Text(name)};
  const std::string metrics = metricsText({board}, facts);
  // The closing brace and the value are part of the search, which ties the match to the info
  // sample, where the interface is the last label.
  EXPECT_NE(metrics.find("interface=\"" + name + "\"} 1\n"), std::string::npos) << metrics;
  const std::string json = serviceDiscoveryJson({board}, facts);
  EXPECT_NE(json.find("\"interface\":\"" + name + "\""), std::string::npos) << json;
  const std::string page = watchPageHtml({board}, facts, at(1'798'812'345'123), 10);
  EXPECT_NE(page.find(" on " + name + ";"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>" + name + "</td>"), std::string::npos) << page;
}

// Compares the whole text, so the order of families, samples and labels is fixed too. A board that
// never answered has an "up" sample of 0 but no info and no last-seen sample, as there is no
// address or time to give. A board that has gone keeps both, with its last known values.
TEST(Metrics, givesEveryFamilyWithHelpAndTypeAndOneSampleABoard) {
  WatchBoard gone = presentBoard();
  gone.mac = "02:00:00:00:00:08";
  gone.present = false;
  gone.expected = false;
  WatchBoard neverSeen;
  neverSeen.mac = "02:00:00:00:00:09";
  neverSeen.expected = true;

  EXPECT_EQ(
      metricsText({presentBoard(), gone, neverSeen}, bench3()),
      "# HELP vostrel_board_up 1 while the board answers, 0 once it is gone or when an expected "
      "board never answered.\n"
      "# TYPE vostrel_board_up gauge\n"
      "vostrel_board_up{mac=\"00:04:A3:12:34:56\",expected=\"true\"} 1\n"
      "vostrel_board_up{mac=\"02:00:00:00:00:08\",expected=\"false\"} 0\n"
      "vostrel_board_up{mac=\"02:00:00:00:00:09\",expected=\"true\"} 0\n"
      "# HELP vostrel_board_info Where the board was last seen: its address, host name and "
      "interface.\n"
      "# TYPE vostrel_board_info gauge\n"
      "vostrel_board_info{mac=\"00:04:A3:12:34:56\",ip=\"10.0.0.7\",hostname=\"board-07\","
      "interface=\"enp3s0\"} 1\n"
      "vostrel_board_info{mac=\"02:00:00:00:00:08\",ip=\"10.0.0.7\",hostname=\"board-07\","
      "interface=\"enp3s0\"} 1\n"
      "# HELP vostrel_board_last_seen_timestamp_seconds When the board last answered, in "
      "seconds since the epoch.\n"
      "# TYPE vostrel_board_last_seen_timestamp_seconds gauge\n"
      "vostrel_board_last_seen_timestamp_seconds{mac=\"00:04:A3:12:34:56\"} 1798812345.123\n"
      "vostrel_board_last_seen_timestamp_seconds{mac=\"02:00:00:00:00:08\"} 1798812345.123\n"
      "# HELP vostrel_watch_rounds_total Rounds of requests begun.\n"
      "# TYPE vostrel_watch_rounds_total counter\n"
      "vostrel_watch_rounds_total 42\n"
      "# HELP vostrel_watch_events_total Events said, by kind: new, changed, gone and missing.\n"
      "# TYPE vostrel_watch_events_total counter\n"
      "vostrel_watch_events_total{event=\"new\"} 2\n"
      "vostrel_watch_events_total{event=\"changed\"} 0\n"
      "vostrel_watch_events_total{event=\"gone\"} 1\n"
      "vostrel_watch_events_total{event=\"missing\"} 1\n"
      "# HELP vostrel_watch_interfaces Interfaces the last round broadcast on.\n"
      "# TYPE vostrel_watch_interfaces gauge\n"
      "vostrel_watch_interfaces 1\n");
}

TEST(Metrics, givesEachBoardTheMomentItLastAnswered) {
  std::vector<WatchBoard> boards(4, presentBoard());
  // The first two times are equal, the third begins the next second and the fourth goes back to
  // the second before. Each sample must therefore follow its own board's time and not that of its
  // neighbour.
  const std::int64_t times[] = {1'798'812'345'999, 1'798'812'345'999, 1'798'812'346'000,
                                1'798'812'345'005};
  for (std::size_t i = 0; i < boards.size(); ++i) {
    boards[i].mac = "02:00:00:00:00:0" + std::to_string(i);
    boards[i].lastSeen = at(times[i]);
  }
  const std::string text = metricsText(boards, bench3());
  // Milliseconds are padded to three digits: 5 ms is .005, which would read as half a second if
  // written as .5, and a full second keeps its .000.
  for (const char *sample : {"{mac=\"02:00:00:00:00:00\"} 1798812345.999\n",
                             "{mac=\"02:00:00:00:00:01\"} 1798812345.999\n",
                             "{mac=\"02:00:00:00:00:02\"} 1798812346.000\n",
                             "{mac=\"02:00:00:00:00:03\"} 1798812345.005\n"}) {
    EXPECT_NE(text.find(std::string("vostrel_board_last_seen_timestamp_seconds") + sample),
              std::string::npos)
        << sample << text;
  }
}

// A rewrite succeeds while each time keeps its width and the same boards have a time. Otherwise it
// returns false, and the caller has to make the text again.
TEST(Metrics, lastSeenTimesRewrittenInPlaceAreTheTextMadeAfreshOrAskForIt) {
  std::vector<WatchBoard> boards(4, presentBoard());
  for (std::size_t i = 0; i < boards.size(); ++i) {
    boards[i].mac = "02:00:00:00:00:0" + std::to_string(i);
  }
  // A board without a time has no line, so the kept text starts with lines for boards 0, 1 and 3.
  boards[2].lastSeen.reset();
  std::vector<WatchBoardText> texts(boards.size());
  for (std::size_t i = 0; i < boards.size(); ++i) {
    // These texts are made once and serve all the steps below, since only the last-seen times
    // change.
    writeBoardText(texts[i], boards[i], "bench-3");
  }
  std::string kept;
  appendLastSeenMetrics(kept, boards, texts);
  // Captures by reference, so each call shows the times as they stand at that moment.
  const auto made = [&] {
    std::string text;
    appendLastSeenMetrics(text, boards, texts);
    return text;
  };

  boards[0].lastSeen = at(1'798'812'399'001);
  boards[1].lastSeen = at(1'798'812'347'999);
  ASSERT_TRUE(rewriteLastSeenMetrics(kept, boards, texts));
  EXPECT_EQ(kept, made());

  // A time of another width: the line would move.
  boards[3].lastSeen = at(999'999'999'999);
  EXPECT_FALSE(rewriteLastSeenMetrics(kept, boards, texts));
  kept = made();
  // The same refusal the other way round: the kept line is now the short one and the new time is a
  // digit longer.
  boards[3].lastSeen = at(1'798'812'345'005);
  EXPECT_FALSE(rewriteLastSeenMetrics(kept, boards, texts));

  // A text made for other boards than these: one more answered since.
  kept = made();
  boards[2].lastSeen = at(1'798'812'345'005);
  EXPECT_FALSE(rewriteLastSeenMetrics(kept, boards, texts));
  std::string none;
  // An empty text has no lines to overwrite, although the boards now have times to show.
  EXPECT_FALSE(rewriteLastSeenMetrics(none, boards, texts));
}

struct LabelCase {
  std::string name;
  std::string hostName;
  std::string label;
};

void PrintTo(const LabelCase &row, std::ostream *out) {
  *out << row.name;
}

class MetricsLabel : public testing::TestWithParam<LabelCase> {};

// The search includes the closing quote, so a label that went on after the expected text would not
// match.
TEST_P(MetricsLabel, isEscapedAsTheFormatSaysAndValidUtf8) {
  WatchBoard board = presentBoard();
  board.hostName = GetParam().hostName;
  const std::string text = metricsText({board}, bench3());
  EXPECT_NE(text.find("hostname=\"" + GetParam().label + "\""), std::string::npos) << text;
}

// The line feed row matters most for the format, where a line is a sample: unescaped, the rest of
// the host name would be read as a sample of its own. In the last row C3 is not followed by a
// continuation byte, so the bytes are taken one by one: C3 becomes C3 83 and FF becomes C3 BF.
INSTANTIATE_TEST_SUITE_P(
    BoardText, MetricsLabel,
    testing::Values(
        LabelCase{"backslashIsDoubled", "a\\b", "a\\\\b"},
        LabelCase{"quoteIsEscaped", "a\"b", "a\\\"b"},
        LabelCase{"lineFeedCannotStartASample", "a\nvostrel_board_up 1", "a\\nvostrel_board_up 1"},
        LabelCase{"latin1ByteBecomesItsCharacter", "caf\xE9", "caf\xC3\xA9"},
        LabelCase{"bytesOfInvalidUtf8BecomeCharactersToo", "\xC3(\xFF", "\xC3\x83(\xC3\xBF"}),
    rowName<LabelCase>);

TEST(WatchPage, showsHostileBoardTextAsTextAndNeedsNoScript) {
  WatchBoard board = presentBoard();
  // Slashes stand in for spaces here, as a browser accepts them between a tag's name and its
  // attributes.
  board.hostName = "<img/src/onerror=alert(1)>";
  board.otherInfo = "<img src=x onerror=alert(1)>";
  board.warning = Utf8Text("Outside enp3s0's network. To reach it: sudo ip address add "
                           "10.0.0.254/24 dev enp3s0");
  WatchBoard neverSeen;
  neverSeen.mac = "02:00:00:00:00:09";
  neverSeen.expected = true;
  WatchFacts facts = bench3();
  facts.name = "<b>bench</b>";
  facts.expectFile = "bench.csv";

  const std::string page = watchPageHtml({board, neverSeen}, facts, at(0), 5);
  // These three searches cover the whole page, so they also bind its own markup: it cannot use an
  // img, a plain b or a script element without failing here.
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("<td>&lt;img/src/onerror=alert(1)&gt;</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>&lt;img src=x onerror=alert(1)&gt;</td>"), std::string::npos);
  EXPECT_NE(page.find("<title>&lt;b&gt;bench&lt;/b&gt;"), std::string::npos);
  // The page reloads itself through this tag, with the last argument of watchPageHtml as the
  // number of seconds.
  EXPECT_NE(page.find("<meta http-equiv=\"refresh\" content=\"5\">"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"http://10.0.0.7\">10.0.0.7</a>"), std::string::npos);
  EXPECT_NE(page.find("sudo ip address add 10.0.0.254/24 dev enp3s0"), std::string::npos);
  // A board that never answered still gets a row, with its first two cells empty and the MAC
  // address that was expected.
  EXPECT_NE(page.find("<tr class=\"missing\"><td></td><td></td><td>02:00:00:00:00:09</td>"),
            std::string::npos);
  EXPECT_NE(page.find("Missing: has not answered"), std::string::npos);
  EXPECT_NE(page.find("1 of the expected boards in bench.csv is missing. Round 42 on enp3s0"),
            std::string::npos)
      << page;
}

TEST(WatchPage, saysWhenABoardLastAnsweredInShortAndKeepsTheWholeMoment) {
  WatchBoard today = presentBoard();
  WatchBoard yesterday = presentBoard();
  yesterday.mac = "02:00:00:00:00:08";
  // One day is 86'400'000 ms, so this board answered at the same time of day but on the previous
  // date.
  yesterday.lastSeen = at(1'798'812'345'123 - 24 * 3600 * 1000);

  const std::string page = watchPageHtml({today, yesterday}, bench3(), at(1'798'812'400'000), 5);
  // The day the page was made is said once, above the table.
  EXPECT_NE(page.find("made at <time>2027-01-01T14:06:40.000Z</time>"), std::string::npos);
  // An answer from the day the page was made shows the time alone, without milliseconds; both
  // attributes keep the full moment in UTC.
  EXPECT_NE(page.find("<td><time datetime=\"2027-01-01T14:05:45.123Z\" "
                      "title=\"2027-01-01T14:05:45.123Z\">14:05:45</time></td>"),
            std::string::npos)
      << page;
  // From another day the date is put in front, since 14:05:45 alone would look like today's
  // answer.
  EXPECT_NE(page.find("title=\"2026-12-31T14:05:45.123Z\">2026-12-31 14:05:45</time>"),
            std::string::npos)
      << page;
}

} // namespace
} // namespace vostrel
