// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "listen_address.hpp"

#include "core/ipv4_network.hpp"

#include <charconv>

namespace vostrel::scan {

ListenParse parseListenAddress(std::string_view text) {
  // Built before the address is cut off text, so that an error about the port still shows the
  // whole input.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  // Without a colon the whole text is the port and the address stays empty.
  const std::size_t colon = text.rfind(':');
  ListenAddress listen;
  if (colon != std::string_view::npos) {
    const std::optional<std::uint32_t> address = parseIpv4(text.substr(0, colon));
    if (!address) {
      return {std::nullopt, quoted + " does not start with an IPv4 address such as 127.0.0.1 "
                                     "before its ':PORT'"};
    }
    listen.address = *address;
    text.remove_prefix(colon + 1);
  }
  unsigned port = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, port);
  // from_chars stops at the first character that is no digit, so "80a" fails on ptr != end.
  // "99999" parses and fails the range; "000080" is refused for its six characters.
  if (text.empty() || text.size() > 5 || ec != std::errc{} || ptr != end || port < 1 ||
      port > 65535) {
    return {std::nullopt, quoted + " is not PORT or ADDR:PORT with a port from 1 to 65535"};
  }
  listen.port = static_cast<std::uint16_t>(port);
  return {listen, {}};
}

} // namespace vostrel::scan
