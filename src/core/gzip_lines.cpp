// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "gzip_lines.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VOSTREL_CRC32_CLMUL 1
#include <immintrin.h>
#else
#define VOSTREL_CRC32_CLMUL 0
#endif

namespace vostrel {

namespace {

// ---- CRC-32 (the reflected polynomial 0x04C11DB7), eight bytes a step.

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320U;

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1U) != 0 ? (crc >> 1) ^ kCrcPolynomial : crc >> 1;
    }
    tables[0][byte] = crc;
  }
  for (std::size_t table = 1; table < tables.size(); ++table) {
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const std::uint32_t before = tables[table - 1][byte];
      tables[table][byte] = (before >> 8) ^ tables[0][before & 0xFFU];
    }
  }
  return tables;
}

constexpr CrcTables kCrc = makeCrcTables();

std::uint32_t load32(const unsigned char *at) noexcept {
  std::uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    value = (value >> 24) | ((value >> 8) & 0xFF00U) | ((value << 8) & 0xFF0000U) | (value << 24);
  }
  return value;
}

// a * b modulo the polynomial, both as reflected polynomials.
constexpr std::uint32_t multiplyModP(std::uint32_t a, std::uint32_t b) noexcept {
  std::uint32_t product = 0;
  for (std::uint32_t bit = 1U << 31; bit != 0; bit >>= 1) {
    if ((a & bit) != 0) {
      product ^= b;
    }
    b = (b & 1U) != 0 ? (b >> 1) ^ kCrcPolynomial : b >> 1;
  }
  return product;
}

// x^(2^k) modulo the polynomial, k = 0..63: x^(8n), a shift over n zero bytes, is made of these.
constexpr std::array<std::uint32_t, 64> makePowers() {
  std::array<std::uint32_t, 64> powers{};
  powers[0] = 1U << 30; // x^1
  for (std::size_t k = 1; k < powers.size(); ++k) {
    powers[k] = multiplyModP(powers[k - 1], powers[k - 1]);
  }
  return powers;
}

constexpr std::array<std::uint32_t, 64> kPowers = makePowers();

// ---- Deflate with its fixed codes (RFC 1951, 3.2.6).

struct Code {
  std::uint32_t bits = 0;   // as they go out, first bit lowest
  std::uint32_t length = 0; // how many
};

// Huffman codes go out from their highest bit: they are stored turned round.
constexpr std::uint32_t turned(std::uint32_t code, std::uint32_t length) {
  std::uint32_t out = 0;
  for (std::uint32_t i = 0; i < length; ++i) {
    out = (out << 1) | ((code >> i) & 1U);
  }
  return out;
}

constexpr Code fixedCode(std::uint32_t symbol) {
  if (symbol < 144) {
    return {turned(0x30 + symbol, 8), 8};
  }
  if (symbol < 256) {
    return {turned(0x190 + symbol - 144, 9), 9};
  }
  if (symbol < 280) {
    return {turned(symbol - 256, 7), 7};
  }
  return {turned(0xC0 + symbol - 280, 8), 8};
}

constexpr std::array<std::uint32_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint32_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint32_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint32_t, 30> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                       4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                       9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMaxDistance = 32768;
constexpr std::uint32_t kEndOfBlock = 256;

struct DeflateTables {
  std::array<Code, 256> literal{};
  // For each length 3..258: its code with its extra bits.
  std::array<Code, kMaxMatch + 1> match{};
};

constexpr DeflateTables makeDeflateTables() {
  DeflateTables tables;
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    tables.literal[byte] = fixedCode(byte);
  }
  for (std::uint32_t length = kMinMatch; length <= kMaxMatch; ++length) {
    // 258 has a code of its own, though 284's range would reach it.
    std::size_t index = kLengthBase.size() - 1;
    if (length < kMaxMatch) {
      index = 0;
      while (index + 2 < kLengthBase.size() && kLengthBase[index + 1] <= length) {
        ++index;
      }
    }
    const Code code = fixedCode(257 + static_cast<std::uint32_t>(index));
    tables.match[length] = {code.bits | ((length - kLengthBase[index]) << code.length),
                            code.length + kLengthExtra[index]};
  }
  return tables;
}

constexpr DeflateTables kDeflate = makeDeflateTables();

Code distanceCode(std::size_t distance) {
  std::size_t index = 0;
  while (index + 1 < kDistanceBase.size() && kDistanceBase[index + 1] <= distance) {
    ++index;
  }
  const auto extra = static_cast<std::uint32_t>(distance - kDistanceBase[index]);
  return {turned(static_cast<std::uint32_t>(index), 5) | (extra << 5), 5 + kDistanceExtra[index]};
}

// Puts codes of up to 32 bits at a time into a buffer sized beforehand for the longest output.
class BitWriter {
public:
  explicit BitWriter(char *out) : out_(out) {}

  void put(std::uint32_t bits, std::uint32_t length) noexcept {
    pending_ |= static_cast<std::uint64_t>(bits) << count_;
    count_ += length;
    if (count_ >= 32) {
      if constexpr (std::endian::native == std::endian::little) {
        const auto low = static_cast<std::uint32_t>(pending_);
        std::memcpy(out_, &low, 4);
        out_ += 4;
      } else {
        for (int i = 0; i < 4; ++i) {
          *out_++ = static_cast<char>(pending_ >> (8 * i));
        }
      }
      pending_ >>= 32;
      count_ -= 32;
    }
  }
  void put(Code code) noexcept { put(code.bits, code.length); }

  // Up to the next whole byte with zero bits, then everything written out.
  char *finishByte() noexcept {
    put(0, (8 - count_ % 8) % 8);
    while (count_ > 0) {
      *out_++ = static_cast<char>(pending_);
      pending_ >>= 8;
      count_ -= 8;
    }
    return out_;
  }

private:
  char *out_;
  std::uint64_t pending_ = 0;
  std::uint32_t count_ = 0;
};

// How many bytes from `a` and `b` agree, at most `limit`.
std::size_t agreeing(const char *a, const char *b, std::size_t limit) noexcept {
  std::size_t same = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (same + 8 <= limit) {
      std::uint64_t x = 0;
      std::uint64_t y = 0;
      std::memcpy(&x, a + same, 8);
      std::memcpy(&y, b + same, 8);
      if (x != y) {
        return same + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
      }
      same += 8;
    }
  }
  while (same < limit && a[same] == b[same]) {
    ++same;
  }
  return same;
}

#if VOSTREL_CRC32_CLMUL

// The CRC of whole 16-byte blocks, at least four, by folding them with carry-less
// multiplication (Intel, "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ
// Instruction", 2009, with the constants of its bit-reflected form). `crc` and the result are in
// the inverted form the tables work in. Some ten times faster than the tables: the CRC of the
// metrics is taken for every answer that changed.
#define VOSTREL_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

VOSTREL_CLMUL_TARGET inline __m128i load(const unsigned char *from) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
}

// `into` carried over 128 or 512 bits (by the constants) and added to `next`.
VOSTREL_CLMUL_TARGET inline __m128i fold(__m128i into, __m128i constants, __m128i next) noexcept {
  const __m128i low = _mm_clmulepi64_si128(into, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(into, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

VOSTREL_CLMUL_TARGET std::uint32_t foldedCrc(const unsigned char *at, std::size_t size,
                                             std::uint32_t crc) noexcept {
  const __m128i k1k2 = _mm_set_epi64x(0x01C6E41596, 0x0154442BD4);
  const __m128i k3k4 = _mm_set_epi64x(0x00CCAA009E, 0x01751997D0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163CD6124);
  const __m128i poly = _mm_set_epi64x(0x01F7011641, 0x01DB710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

  __m128i x1 = _mm_xor_si128(load(at), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(at + 16);
  __m128i x3 = load(at + 32);
  __m128i x4 = load(at + 48);
  at += 64;
  size -= 64;
  while (size >= 64) {
    x1 = fold(x1, k1k2, load(at));
    x2 = fold(x2, k1k2, load(at + 16));
    x3 = fold(x3, k1k2, load(at + 32));
    x4 = fold(x4, k1k2, load(at + 48));
    at += 64;
    size -= 64;
  }
  x1 = fold(x1, k3k4, x2);
  x1 = fold(x1, k3k4, x3);
  x1 = fold(x1, k3k4, x4);
  while (size >= 16) {
    x1 = fold(x1, k3k4, load(at));
    at += 16;
    size -= 16;
  }
  // 128 bits to 64, then Barrett's reduction to 32.
  x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, low32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k5, 0x00), x2);
  x2 = _mm_and_si128(x1, low32);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x10);
  x2 = _mm_and_si128(x2, low32);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool canFold() noexcept {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}

#endif

} // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) noexcept {
  const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
  std::size_t left = bytes.size();
  crc = ~crc;
#if VOSTREL_CRC32_CLMUL
  if (left >= 64 && canFold()) {
    const std::size_t blocks = left & ~std::size_t{15};
    crc = foldedCrc(at, blocks, crc);
    at += blocks;
    left -= blocks;
  }
#endif
  while (left >= 8) {
    const std::uint32_t low = load32(at) ^ crc;
    const std::uint32_t high = load32(at + 4);
    crc = kCrc[7][low & 0xFFU] ^ kCrc[6][(low >> 8) & 0xFFU] ^ kCrc[5][(low >> 16) & 0xFFU] ^
          kCrc[4][low >> 24] ^ kCrc[3][high & 0xFFU] ^ kCrc[2][(high >> 8) & 0xFFU] ^
          kCrc[1][(high >> 16) & 0xFFU] ^ kCrc[0][high >> 24];
    at += 8;
    left -= 8;
  }
  while (left-- > 0) {
    crc = kCrc[0][(crc ^ *at++) & 0xFFU] ^ (crc >> 8);
  }
  return ~crc;
}

std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t sizeB) noexcept {
  // A's CRC carried over B's length in zero bytes, then B's added: x^(8 * sizeB) is put together
  // from the powers x^(2^k) for the bits of 8 * sizeB.
  std::uint32_t shift = 1U << 31; // x^0
  std::size_t k = 3;
  for (std::uint64_t n = sizeB; n != 0 && k < kPowers.size(); n >>= 1, ++k) {
    if ((n & 1U) != 0) {
      shift = multiplyModP(kPowers[k], shift);
    }
  }
  return multiplyModP(shift, crcA) ^ crcB;
}

void deflateLines(std::string_view text, DeflatedText &out) {
  out.size = text.size();
  out.crc = crc32(text);
  out.bytes.clear();
  if (text.empty()) {
    return;
  }
  // Nine bits a byte at the most (bytes 144 to 255), and a copy never takes more bits than the
  // bytes it stands for would; then the block's head and end and the empty block that ends on
  // a whole byte.
  out.bytes.resize(text.size() + text.size() / 8 + 16);
  BitWriter writer(out.bytes.data());
  writer.put(0b010, 3); // not the last block; fixed codes
  const char *bytes = text.data();
  const std::size_t size = text.size();
  std::size_t lineStart = 0;
  std::size_t lineAbove = 0;
  bool haveLineAbove = false;
  std::size_t startDistance = 0;
  std::size_t endDistance = 0;
  Code startCode;
  Code endCode;
  while (lineStart < size) {
    const void *newline = std::memchr(bytes + lineStart, '\n', size - lineStart);
    const std::size_t lineEnd =
        newline != nullptr
            ? static_cast<std::size_t>(static_cast<const char *>(newline) - bytes) + 1
            : size;
    // The line above at the same offset from the start, and at the same offset from the end:
    // a field of another length (an address, a host name) shifts the rest of the line.
    const std::size_t fromStart = haveLineAbove ? lineStart - lineAbove : 0;
    const std::size_t fromEnd = haveLineAbove ? lineEnd - lineStart : 0;
    const bool startUsable = fromStart != 0 && fromStart <= kMaxDistance;
    const bool endUsable = fromEnd != 0 && fromEnd != fromStart && fromEnd <= kMaxDistance;
    // Lines mostly keep their length: the codes of the last distances are kept.
    if (startUsable && fromStart != startDistance) {
      startDistance = fromStart;
      startCode = distanceCode(fromStart);
    }
    if (endUsable && fromEnd != endDistance) {
      endDistance = fromEnd;
      endCode = distanceCode(fromEnd);
    }
    std::size_t at = lineStart;
    while (at < lineEnd) {
      const std::size_t limit = std::min(lineEnd - at, kMaxMatch);
      std::size_t same = 0;
      Code distance;
      if (startUsable && bytes[at] == bytes[at - fromStart]) {
        same = agreeing(bytes + at, bytes + at - fromStart, limit);
        distance = startCode;
      }
      if (same < kMinMatch && endUsable && at >= fromEnd && bytes[at] == bytes[at - fromEnd]) {
        same = agreeing(bytes + at, bytes + at - fromEnd, limit);
        distance = endCode;
      }
      if (same >= kMinMatch) {
        // At most 8 + 5 and 5 + 13 bits: one put each.
        writer.put(kDeflate.match[same]);
        writer.put(distance);
        at += same;
      } else {
        writer.put(kDeflate.literal[static_cast<unsigned char>(bytes[at])]);
        ++at;
      }
    }
    lineAbove = lineStart;
    haveLineAbove = true;
    lineStart = lineEnd;
  }
  writer.put(fixedCode(kEndOfBlock));
  // An empty stored block brings the part to a whole byte, so that another can follow it.
  writer.put(0b000, 3);
  char *end = writer.finishByte();
  for (const char byte : {'\x00', '\x00', '\xFF', '\xFF'}) {
    *end++ = byte;
  }
  out.bytes.resize(static_cast<std::size_t>(end - out.bytes.data()));
}

std::string_view gzipHeader() noexcept {
  // Deflate, no name or time, "unknown" system.
  static constexpr char kHeader[] = "\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF";
  return {kHeader, sizeof kHeader - 1};
}

std::string gzipTrailer(std::span<const DeflatedText *const> parts) {
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  for (const DeflatedText *part : parts) {
    crc = crc32Combine(crc, part->crc, part->size);
    size += part->size;
  }
  // The last block: fixed codes with nothing but its end.
  std::string out("\x03\x00", 2);
  for (const std::uint64_t value : {static_cast<std::uint64_t>(crc), size & 0xFFFFFFFFU}) {
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
  }
  return out;
}

namespace {

std::string_view trimmed(std::string_view text) noexcept {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool sameLetters(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// A quality ("q=0.5") of zero: "0" with up to three zeros after the point. A quality that is
// no number is taken as given, as the coding is named at all.
bool refused(std::string_view parameters) noexcept {
  while (!parameters.empty()) {
    const std::size_t semicolon = parameters.find(';');
    std::string_view parameter = trimmed(parameters.substr(0, semicolon));
    parameters =
        semicolon == std::string_view::npos ? std::string_view{} : parameters.substr(semicolon + 1);
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') ||
        parameter[1] != '=') {
      continue;
    }
    std::string_view value = trimmed(parameter.substr(2));
    if (value.empty() || value[0] != '0') {
      return false;
    }
    value.remove_prefix(1);
    if (!value.empty() && value[0] == '.') {
      value.remove_prefix(1);
    }
    return value.size() <= 3 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c == '0'; });
  }
  return false;
}

} // namespace

bool acceptsGzip(std::string_view acceptEncoding) noexcept {
  bool named = false;
  bool any = false;
  while (!acceptEncoding.empty()) {
    const std::size_t comma = acceptEncoding.find(',');
    const std::string_view element = acceptEncoding.substr(0, comma);
    acceptEncoding =
        comma == std::string_view::npos ? std::string_view{} : acceptEncoding.substr(comma + 1);
    const std::size_t semicolon = element.find(';');
    const std::string_view coding = trimmed(element.substr(0, semicolon));
    const bool isRefused =
        semicolon != std::string_view::npos && refused(element.substr(semicolon + 1));
    if (sameLetters(coding, "gzip") || sameLetters(coding, "x-gzip")) {
      if (isRefused) {
        return false;
      }
      named = true;
    } else if (coding == "*" && !isRefused) {
      any = true;
    }
  }
  return named || any;
}

} // namespace vostrel
