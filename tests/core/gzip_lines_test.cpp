// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/gzip_lines.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#if VOSTREL_TEST_WITH_ZLIB
#include <zlib.h>
#endif

namespace vostrel {
namespace {

// Holds the CRC-32 functions, the Accept-Encoding reading and the gzip writer against outside
// references: known check values, a bit-by-bit CRC, a table of headers and zlib's inflater. The
// checksum is taken in one run, carried on from an earlier value and combined from two parts.
// Where zlib is built in, gzipOf joins header, deflated parts and trailer into one stream,
// gunzipped reads it back, and the text must equal the parts joined in order.
TEST(Crc32, matchesTheKnownValuesAndCarriesOnFromAnEarlierOne) {
  EXPECT_EQ(crc32(""), 0U);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926U);
  const std::string fox = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(crc32(fox), 0x414FA339U);
  // Every split, so that the eight-byte steps meet every tail.
  for (std::size_t split = 0; split <= fox.size(); ++split) {
    const std::string_view head = std::string_view(fox).substr(0, split);
    const std::string_view tail = std::string_view(fox).substr(split);
    EXPECT_EQ(crc32(tail, crc32(head)), 0x414FA339U) << split;
    EXPECT_EQ(crc32Combine(crc32(head), crc32(tail), tail.size()), 0x414FA339U) << split;
  }
}

// One bit at a time, as the polynomial is defined: nothing shared with the fast paths.
std::uint32_t crcByBits(std::string_view bytes) {
  // The register starts as all ones, so that leading zero bytes change the result, and is inverted
  // at the end. Empty input therefore gives ~0xFFFFFFFF, which is 0, as crc32("") must.
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char byte : bytes) {
    // Bytes enter at the low end and bits leave there too, which is why the polynomial below is
    // written in its bit-reversed form.
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1U) != 0 ? (crc >> 1) ^ 0xEDB88320U : crc >> 1;
    }
  }
  return ~crc;
}

TEST(Crc32, agreesWithTheBitByBitDefinitionForEveryLengthAndAlignment) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  std::string text(1024 * 1024 + 77, '\0');
  for (char &byte : text) {
    byte = static_cast<char>(random());
  }
  const std::string_view all(text);
  // Sixteen neighbouring starts meet each remainder of the address modulo 8 and 16, wherever the
  // string's buffer lies. The assertion stops at the first mismatch, since one mistake could
  // otherwise print up to 16 * 301 = 4816 failures.
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t size = 0; size <= 300; ++size) {
      ASSERT_EQ(crc32(all.substr(start, size)), crcByBits(all.substr(start, size)))
          << start << " " << size;
    }
  }
  // One long run beside the short ones: 1048576 + 77 - 3 = 1048650 bytes, from an offset that is
  // no multiple of eight and with a length that leaves two bytes after the last full eight.
  EXPECT_EQ(crc32(all.substr(3)), crcByBits(all.substr(3)));
}

TEST(Crc32, combinesPartsOfAnyLength) {
  std::mt19937 random(7);
  std::string text(3 * 1024 * 1024 + 5, '\0');
  for (char &byte : text) {
    byte = static_cast<char>(random());
  }
  const std::uint32_t whole = crc32(text);
  // The first and last splits leave one part empty, and its checksum of 0 must not disturb the
  // other's. The split at 1024 * 1024 + 3 leaves a tail of 2097154 bytes, so the combining is also
  // tried with a length in the millions.
  for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{65536},
                                  std::size_t{1024 * 1024 + 3}, text.size()}) {
    const std::string_view head = std::string_view(text).substr(0, split);
    const std::string_view tail = std::string_view(text).substr(split);
    EXPECT_EQ(crc32Combine(crc32(head), crc32(tail), tail.size()), whole) << split;
  }
}

struct EncodingCase {
  std::string name;
  std::string header;
  bool gzip;
};

// gtest finds this overload through the argument's namespace and prints the row's name in
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const EncodingCase &row, std::ostream *out) {
  *out << row.name;
}

class AcceptEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(AcceptEncoding, allowsGzipOnlyWhereTheClientTakesIt) {
  EXPECT_EQ(acceptsGzip(GetParam().header), GetParam().gzip) << GetParam().header;
}

// A quality of zero refuses a coding however many decimals it is written with, while 0.001 still
// accepts it. A coding named outright outweighs the star: "*" alone allows gzip, but "*, gzip;q=0"
// does not.
INSTANTIATE_TEST_SUITE_P(
    Headers, AcceptEncoding,
    testing::Values(EncodingCase{"none", "", false}, EncodingCase{"asPrometheusAsks", "gzip", true},
                    EncodingCase{"asBrowsersAsk", "gzip, deflate, br", true},
                    EncodingCase{"lettersOfAnyCase", "GZip", true},
                    EncodingCase{"oldName", "x-gzip", true},
                    EncodingCase{"otherCodingsOnly", "deflate, br, identity", false},
                    EncodingCase{"refusedByQualityZero", "gzip;q=0", false},
                    EncodingCase{"refusedWithSpacesAndPoint", "br, gzip ; q=0.000", false},
                    EncodingCase{"smallQualityIsStillAccepted", "gzip;q=0.001", true},
                    EncodingCase{"anyCoding", "*", true},
                    EncodingCase{"anyCodingButGzip", "*, gzip;q=0", false},
                    EncodingCase{"anyCodingRefused", "*;q=0", false},
                    EncodingCase{"namePrefixIsNotGzip", "gzipped", false}),
    rowName<EncodingCase>);

#if VOSTREL_TEST_WITH_ZLIB

// zlib, an inflater of its own, reads the stream: it checks every block and, at the end, the
// checksum and the length.
std::string gunzipped(const std::string &stream, int &status) {
  z_stream inflater{};
  // The 16 added to the window bits tells zlib to expect the gzip wrapper alone; a bare deflate
  // stream or one in zlib's own wrapper would be an error.
  EXPECT_EQ(inflateInit2(&inflater, 16 + MAX_WBITS), Z_OK);
  std::string out;
  inflater.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
  inflater.avail_in = static_cast<uInt>(stream.size());
  std::array<char, 65536> chunk{};
  // Each round appends only what inflate wrote, the chunk's size less the avail_out left over. The
  // loop ends at Z_STREAM_END, but also on damaged or cut-off input, because the error codes
  // differ from Z_OK too; the caller has to look at status to tell them apart.
  do {
    inflater.next_out = reinterpret_cast<Bytef *>(chunk.data());
    inflater.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&inflater, Z_NO_FLUSH);
    out.append(chunk.data(), chunk.size() - inflater.avail_out);
  } while (status == Z_OK);
  EXPECT_EQ(inflater.avail_in, 0U) << "bytes after the end of the stream";
  inflateEnd(&inflater);
  return out;
}

// Each text is deflated on its own and the pieces are simply appended, so a piece must end where
// another can follow. With no texts the stream is header and trailer alone and zlib must still
// reach its end, so the trailer closes the deflate data besides giving checksum and length.
std::string gzipOf(const std::vector<std::string> &texts, std::size_t &deflatedBytes) {
  // Sized once and not grown afterwards, because order keeps pointers into it until gzipTrailer
  // has read them; growing the vector could move the parts.
  std::vector<DeflatedText> parts(texts.size());
  std::vector<const DeflatedText *> order;
  std::string stream(gzipHeader());
  deflatedBytes = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    deflateLines(texts[i], parts[i]);
    EXPECT_EQ(parts[i].size, texts[i].size());
    stream += parts[i].bytes;
    deflatedBytes += parts[i].bytes.size();
    order.push_back(&parts[i]);
  }
  stream += gzipTrailer(order);
  return stream;
}

std::string lastSeenLines(std::size_t boards, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string text = "# HELP vostrel_board_last_seen_timestamp_seconds When the board last "
                     "answered.\n# TYPE vostrel_board_last_seen_timestamp_seconds gauge\n";
  for (std::size_t board = 0; board < boards; ++board) {
    // Masks and remainders bound the width of each field, so a line has 82 characters and fits
    // together with its terminating zero. The board number fills the last three octets: board 300
    // ends in 00:01:2C.
    char line[128];
    std::snprintf(line, sizeof line,
                  "vostrel_board_last_seen_timestamp_seconds{mac=\"02:00:00:%02X:%02X:%02X\"} "
                  "17988264%02u.%03u\n",
                  static_cast<unsigned>(board >> 16) & 0xFFU,
                  static_cast<unsigned>(board >> 8) & 0xFFU, static_cast<unsigned>(board) & 0xFFU,
                  static_cast<unsigned>(random() % 100), static_cast<unsigned>(random() % 1000));
    text += line;
  }
  return text;
}

std::string infoLines(std::size_t boards) {
  std::string text;
  for (std::size_t board = 0; board < boards; ++board) {
    // Addresses and host names of every length shift the rest of the line.
    text += "vostrel_board_info{mac=\"02:00:00:00:" + std::to_string(10 + board % 90) +
            ":00\",ip=\"10.0." + std::to_string(board / 250) + "." + std::to_string(board % 250) +
            "\",hostname=\"board-" + std::to_string(board * 7) + "\",interface=\"enp3s0\"} 1\n";
  }
  return text;
}

struct DeflateCase {
  std::string name;
  std::vector<std::string> parts;
};

void PrintTo(const DeflateCase &row, std::ostream *out) {
  *out << row.name;
}

// The second and third rounds repeat the one before at a distance of 256 bytes, and value 10 puts
// a line end into each round.
std::string everyByte() {
  std::string text;
  for (int round = 0; round < 3; ++round) {
    for (int byte = 0; byte < 256; ++byte) {
      text.push_back(static_cast<char>(byte));
    }
  }
  return text;
}

// The remainder picks one of the four characters before the literal's terminating zero; 0xFF is
// among them as a value that is negative where char is signed.
std::string randomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (char &byte : text) {
    // Few values, so that runs and line ends come often.
    byte = "ab\n\xFF"[random() % 4];
  }
  return text;
}

class DeflateLines : public testing::TestWithParam<DeflateCase> {};

TEST_P(DeflateLines, makesAStreamThatZlibReadsBackWhole) {
  std::string whole;
  for (const std::string &part : GetParam().parts) {
    whole += part;
  }
  std::size_t deflated = 0;
  int status = Z_OK;
  EXPECT_EQ(gunzipped(gzipOf(GetParam().parts, deflated), status), whole);
  // Z_STREAM_END comes only after zlib has compared the trailer's checksum and length, so this
  // fails for a wrong trailer even when the text came back whole.
  EXPECT_EQ(status, Z_STREAM_END);
}

// One deflate copy covers at most 258 bytes, so repeating 700 equal letters takes at least three.
// Copies reach back at most 32768 bytes, so a line that begins 40001 bytes earlier cannot be
// copied from its start.
INSTANTIATE_TEST_SUITE_P(
    Texts, DeflateLines,
    testing::Values(
        DeflateCase{"nothing", {}}, DeflateCase{"anEmptyPart", {""}}, DeflateCase{"oneByte", {"x"}},
        DeflateCase{"lineEndsOnly", {"\n\n\n\n\n"}},
        DeflateCase{"noLineEnd", {std::string(1000, 'a')}},
        DeflateCase{"everyByteValue", {everyByte()}},
        // Repeats longer than one copy can say, and lines too far apart to copy from.
        DeflateCase{"longLines", {std::string(700, 'q') + "\n" + std::string(700, 'q') + "\n"}},
        DeflateCase{"linesBeyondTheWindow",
                    {std::string(40000, 'w') + "\n" + std::string(40000, 'w') + "x\n"}},
        DeflateCase{"linesOfChangingLength", {infoLines(2000)}},
        DeflateCase{"randomBytes", {randomBytes(100000, 3)}},
        DeflateCase{"partsOfAnAnswer",
                    {infoLines(300), "", lastSeenLines(300, 1), "vostrel_watch_rounds_total 7\n"}}),
    rowName<DeflateCase>);

TEST(DeflateLines, codesTheLinesOfMetricsInAFractionOfTheirSize) {
  const std::string lastSeen = lastSeenLines(10000, 5);
  const std::string info = infoLines(10000);
  for (const std::string *text : {&lastSeen, &info}) {
    std::size_t deflated = 0;
    int status = Z_OK;
    EXPECT_EQ(gunzipped(gzipOf({*text}, deflated), status), *text);
    // Multiplying avoids the rounding of a division. The 10000 last-seen lines have 82 bytes each,
    // so a quarter allows them about 20 bytes a line.
    EXPECT_LT(deflated * 4, text->size()) << deflated << " of " << text->size();
  }
}

#endif

} // namespace
} // namespace vostrel
