// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/announcement.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vostrel {
namespace {

using namespace std::string_literals;

// Feeds datagram texts to parseAnnouncement and compares the whole record, or its absence, with
// the expected one. Taken together the rows describe a pipeline: the text is split at runs of
// separators, the first two tokens become host name and MAC address, and the rest are joined with
// single spaces as other info. Tokens that start with `ip:` or `Port:` set the address column
// instead of joining the other info. kSender is the address used when the text reports none.
constexpr std::string_view kSender = "192.168.1.20";
// Expected at the end of the other info when the reported address differs from the sender. It
// spells out kSender's address and begins with the space that parts it from the text before, so
// both constants must change together.
const std::string kNote = " [Br: 192.168.1.20]";

struct AnnouncementCase {
  std::string name;
  std::string text;
  // Empty when the datagram is to be ignored, which is the case for fewer than three tokens.
  std::optional<DeviceRecord> record;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const AnnouncementCase &row, std::ostream *out) {
  *out << row.name;
}

DeviceRecord device(std::string ip, std::string host, std::string mac, std::string other) {
  return DeviceRecord{std::move(ip), std::move(host), std::move(mac), std::move(other)};
}

class ParseAnnouncement : public testing::TestWithParam<AnnouncementCase> {};

TEST_P(ParseAnnouncement, yieldsTheRecordOfTheTokens) {
  EXPECT_EQ(parseAnnouncement(GetParam().text, kSender), GetParam().record);
}

// The `s` suffix keeps embedded NULs, at which a plain literal would end. Some literals are cut in
// two after a hex escape, since a following B, C or D would be read as another hex digit. An empty
// token at the end counts: "A\r\nB\r\nC\r\n" splits into A, B, C and "", and joining the last two
// gives "C ". High bytes go after the joining: \xE9\xFF and C become "\xE9\xFF C", then " C". An
// `ip:` or `Port:` token in the first two places fills its column and the address alike.
INSTANTIATE_TEST_SUITE_P(
    Announcements, ParseAnnouncement,
    testing::Values(
        AnnouncementCase{"threeTokensFillTheFourColumns", "A B C",
                         device("192.168.1.20", "A", "B", "C")},
        AnnouncementCase{"twoTokensAreIgnored", "A B", std::nullopt},
        AnnouncementCase{"trailingLineFeedIsAnEmptyThirdToken", "A B\n",
                         device("192.168.1.20", "A", "B", "")},
        AnnouncementCase{"crlfAfterEachTokenLeavesOneTrailingSpace", "A\r\nB\r\nC\r\n",
                         device("192.168.1.20", "A", "B", "C ")},
        AnnouncementCase{"leadingSpaceGivesEmptyHostName", " A B C",
                         device("192.168.1.20", "", "A", "B C")},
        AnnouncementCase{"emptyDatagramIsIgnored", "", std::nullopt},
        AnnouncementCase{"onlySeparatorsAndNulsAreIgnored", "\0 \t\r\n\0\xA0"s, std::nullopt},
        AnnouncementCase{"nulActsAsSpace", "A\0B\0C"s, device("192.168.1.20", "A", "B", "C")},
        AnnouncementCase{"trailingNulsGiveAnEmptyLastToken", "A B C\0\0"s,
                         device("192.168.1.20", "A", "B", "C ")},
        AnnouncementCase{"longInnerSeparatorRunYieldsNoEmptyToken", "A \t\v\f\r\n\0\xA0 B  C"s,
                         device("192.168.1.20", "A", "B", "C")},
        AnnouncementCase{"reportedAddressAndPortWithSenderNote", "A B ip:10.0.0.7 Port:81 C",
                         device("10.0.0.7:81", "A", "B", "C" + kNote)},
        AnnouncementCase{"reportedAddressEqualToSenderHasNoNote", "A B ip:192.168.1.20 C",
                         device("192.168.1.20", "A", "B", "C")},
        AnnouncementCase{"portAloneKeepsSenderAndHasNoNote", "A B Port:81",
                         device("192.168.1.20:81", "A", "B", "")},
        AnnouncementCase{"noteAloneBeginsWithItsSpace", "A B ip:10.0.0.7",
                         device("10.0.0.7", "A", "B", kNote)},
        AnnouncementCase{"ipPrefixAloneReportsEmptyAddress",
                         "A B ip:", device("", "A", "B", kNote)},
        AnnouncementCase{"ipPrefixAloneWithPort", "A B ip: Port:81",
                         device(":81", "A", "B", kNote)},
        AnnouncementCase{"portPrefixAloneLeavesTrailingColon",
                         "A B Port:", device("192.168.1.20:", "A", "B", "")},
        AnnouncementCase{"lastIpTokenWins", "A B ip:10.0.0.1 ip:10.0.0.2 C",
                         device("10.0.0.2", "A", "B", "C" + kNote)},
        AnnouncementCase{"lastIpOccurrenceInTokenWins", "A B ip:10.0.0.1ip:10.0.0.2 C",
                         device("10.0.0.2", "A", "B", "C" + kNote)},
        AnnouncementCase{"lastPortTokenWins", "A B Port:81 Port:82",
                         device("192.168.1.20:82", "A", "B", "")},
        AnnouncementCase{"prefixesAreCaseSensitiveAndAtTokenStart",
                         "A B IP:10.0.0.7 port:81 myip:10.0.0.7",
                         device("192.168.1.20", "A", "B", "IP:10.0.0.7 port:81 myip:10.0.0.7")},
        AnnouncementCase{"onlyTheLeadingPrefixDecidesTheRole", "A B ip:1Port:2 Port:ip:3",
                         device("1Port:2:ip:3", "A", "B", kNote)},
        AnnouncementCase{"ipTokenAsHostNameIsAlsoTheAddress", "ip:10.0.0.7 B C",
                         device("10.0.0.7", "ip:10.0.0.7", "B", "C" + kNote)},
        AnnouncementCase{"portTokenAsMacIsAlsoThePort", "A Port:81 C",
                         device("192.168.1.20:81", "A", "Port:81", "C")},
        AnnouncementCase{"highByteRemovedFromOtherInfoOnly", "h\xE9 B x\xE9y",
                         device("192.168.1.20", "h\xE9", "B", "xy")},
        AnnouncementCase{"tokenOfHighBytesLeavesItsSpaces", "A B \xE9\xFF C",
                         device("192.168.1.20", "A", "B", " C")},
        AnnouncementCase{"noBreakSpaceSeparates",
                         "A\xA0"
                         "B\xA0"
                         "C",
                         device("192.168.1.20", "A", "B", "C")},
        AnnouncementCase{"fileSeparatorAndNextLineDoNotSeparate",
                         "A B C\x1C\x85"
                         "D",
                         device("192.168.1.20", "A", "B",
                                "C\x1C"
                                "D")},
        AnnouncementCase{"requestTextWithNulIsAnAnnouncement", "Discovery: Who is out there?\0"s,
                         device("192.168.1.20", "Discovery:", "Who", "is out there? ")}),
    rowName<AnnouncementCase>);

TEST(ParseAnnouncementSender, highBytesOfTheSenderNoteAreRemovedWithTheRest) {
  // The reported address "1" differs from the sender, so the note is added, and the high byte is
  // removed after that: "10.\xE9.0.1" ends up as "10..0.1" inside the note.
  const auto record = parseAnnouncement("A B ip:1 C", "10.\xE9.0.1");
  // Stops the test here when there is no record, as the next line dereferences it.
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->otherInfo, "C [Br: 10..0.1]");
}

} // namespace
} // namespace vostrel
