// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

// The gzip coder against zlib's reader: any bytes, cut into up to four parts where the first
// bytes of the input say, must come back whole, with the stream's checksum and length right,
// and no part may take more room than the coder sets aside for it.

#include "core/gzip_lines.hpp"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void broken(const char *what) {
  std::fprintf(stderr, "fuzz_gzip_lines: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::size_t cuts = input.empty() ? 0 : static_cast<unsigned char>(input[0]) % 4;
  input.remove_prefix(input.empty() ? 0 : 1);
  std::vector<std::string_view> texts;
  for (std::size_t cut = 0; cut < cuts && !input.empty(); ++cut) {
    const std::size_t at = static_cast<unsigned char>(input[0]) % (input.size());
    texts.push_back(input.substr(1, at == 0 ? 0 : at - 1));
    input.remove_prefix(std::max<std::size_t>(at, 1));
  }
  texts.push_back(input);

  std::vector<vostrel::DeflatedText> parts(texts.size());
  std::vector<const vostrel::DeflatedText *> order;
  std::string stream(vostrel::gzipHeader());
  std::string whole;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    vostrel::deflateLines(texts[i], parts[i]);
    if (parts[i].bytes.size() > texts[i].size() + texts[i].size() / 8 + 16) {
      broken("a part took more room than was set aside");
    }
    stream += parts[i].bytes;
    whole += texts[i];
    order.push_back(&parts[i]);
  }
  stream += vostrel::gzipTrailer(order);

  z_stream inflater{};
  if (inflateInit2(&inflater, 16 + MAX_WBITS) != Z_OK) {
    broken("inflateInit2");
  }
  std::string out(whole.size() + 1, '\0');
  inflater.next_in = reinterpret_cast<Bytef *>(stream.data());
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = reinterpret_cast<Bytef *>(out.data());
  inflater.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&inflater, Z_FINISH);
  out.resize(out.size() - inflater.avail_out);
  const bool allRead = inflater.avail_in == 0;
  inflateEnd(&inflater);
  if (status != Z_STREAM_END || !allRead) {
    broken("zlib did not read the stream to its end (bad data, checksum or length)");
  }
  if (out != whole) {
    broken("the stream holds other bytes than the parts");
  }
  return 0;
}
