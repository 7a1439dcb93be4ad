// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vostrel {

// gzip (RFC 1952) for texts made of lines that mostly repeat the line above, as the watch's
// metrics do: thousands of samples that differ from their neighbour in a MAC's last digits and a
// time. A general compressor looks for repeats anywhere and costs more than sending the text
// does; here each line is only held against the one above it, so coding a text costs a pass
// that compares eight bytes at a time.
//
// A long text is coded in parts, each on its own, so that a part that did not change is never
// coded again: the parts' deflate data follow one another in one gzip stream (each ends on a
// whole byte and none is the last block), and the stream's checksum is put together from theirs.

// One part: `text` as deflate blocks, with the CRC-32 and the length of `text`.
struct DeflatedText {
  std::string bytes;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};

// `text` coded into `out` (its buffer is reused). Each line (up to and with its '\n') is coded
// as copies of the line above, at the same place counted from the start or from the end of the
// line, wherever at least three bytes agree, and as the bytes themselves elsewhere, with the
// fixed codes of deflate. Any bytes are allowed; a text without line ends is coded byte by byte.
void deflateLines(std::string_view text, DeflatedText &out);

// The 10 bytes every stream starts with, and the ones that end a stream of `parts`, in order:
// the last block, then the checksum and length of all their texts.
[[nodiscard]] std::string_view gzipHeader() noexcept;
[[nodiscard]] std::string gzipTrailer(std::span<const DeflatedText *const> parts);

// The CRC-32 of gzip and zip: `crc` is that of the bytes before `bytes`.
[[nodiscard]] std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0) noexcept;
// The CRC-32 of a text A then B, from A's, B's and B's length.
[[nodiscard]] std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB,
                                         std::uint64_t sizeB) noexcept;

// Whether an HTTP Accept-Encoding value (RFC 9110) lets an answer be sent in gzip: "gzip" or
// "x-gzip", or "*", with a quality above zero, and gzip not refused by name.
[[nodiscard]] bool acceptsGzip(std::string_view acceptEncoding) noexcept;

} // namespace vostrel
