// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/siphash.hpp"

#include "row_name.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace vostrel {
namespace {

// The reference key 00 01 .. 0f.
constexpr SipKey kReferenceKey{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};

// The reference message of `length` bytes: 00 01 02 ...
std::string referenceMessage(std::size_t length) {
  std::string message;
  for (std::size_t i = 0; i < length; ++i) {
    message.push_back(static_cast<char>(i));
  }
  return message;
}

struct VectorCase {
  std::string name;
  std::size_t length;
  std::uint64_t expected;
};

void PrintTo(const VectorCase &row, std::ostream *out) {
  *out << row.name;
}

class SipHash24Vector : public testing::TestWithParam<VectorCase> {};

TEST_P(SipHash24Vector, matchesTheReferenceOutput) {
  EXPECT_EQ((sipHash<2, 4>)(kReferenceKey, referenceMessage(GetParam().length)),
            GetParam().expected);
}

// From the reference implementation's 64-bit table and the paper's worked example; between
// them they cover the empty message, every tail length, one and several whole words.
INSTANTIATE_TEST_SUITE_P(
    Reference, SipHash24Vector,
    testing::Values(VectorCase{"empty_message_is_the_length_block_alone", 0, 0x726fdb47dd0e0e31ULL},
                    VectorCase{"one_byte_tail", 1, 0x74f839c593dc67fdULL},
                    VectorCase{"two_byte_tail", 2, 0x0d6c8009d9a94f5aULL},
                    VectorCase{"three_byte_tail", 3, 0x85676696d7fb7e2dULL},
                    VectorCase{"four_byte_tail", 4, 0xcf2794e0277187b7ULL},
                    VectorCase{"five_byte_tail", 5, 0x18765564cd99a68dULL},
                    VectorCase{"six_byte_tail", 6, 0xcbc9466e58fee3ceULL},
                    VectorCase{"seven_byte_tail", 7, 0xab0200f58b01d137ULL},
                    VectorCase{"one_whole_word", 8, 0x93f5f5799a932462ULL},
                    VectorCase{"paper_example_word_and_seven_byte_tail", 15, 0xa129ca6149be45e5ULL},
                    VectorCase{"seven_words_and_seven_byte_tail", 63, 0x958a324ceb064572ULL}),
    rowName<VectorCase>);

TEST(SipHash, roundCountsAndKeyChangeTheHash) {
  const std::string mac = "02:1A:2B:00:00:01";
  const std::uint64_t reference = (sipHash<2, 4>)(kReferenceKey, mac);
  EXPECT_NE((sipHash<1, 3>)(kReferenceKey, mac), reference);
  EXPECT_NE((sipHash<2, 4>)(SipKey{kReferenceKey[0] ^ 1, kReferenceKey[1]}, mac), reference);
}

TEST(SipHash, isAConstantExpression) {
  static_assert(sipHash<2, 4>(kReferenceKey, "") == 0x726fdb47dd0e0e31ULL);
}

} // namespace
} // namespace vostrel
