// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace vostrel::sim {

// What a board's built-in web server answers to one request head (the bytes up to and including
// the blank line). GET and HEAD of any path give the board's page (HEAD without its body), so a
// probe of the home page or of the upload page succeeds; any other method is refused with 405,
// and a head that is not HTTP/1.x with 400. `localAddress` is the address the request came in on,
// which names the board on a link where each board has an address of its own.
[[nodiscard]] std::string boardPageAnswer(std::string_view requestHead,
                                          std::string_view localAddress);

} // namespace vostrel::sim
