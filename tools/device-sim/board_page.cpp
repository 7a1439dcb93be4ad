// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "board_page.hpp"

namespace vostrel::sim {

namespace {

// Forms the complete HTTP/1.0 reply to one request head; boardPageAnswer picks status and body,
// and this helper does the framing. Content-Length is the full body size even when the body is
// held back, as HEAD requires. An extra header must bring its own CRLF, because the blank line
// follows it directly.
[[nodiscard]] std::string answer(std::string_view status, std::string_view body, bool withBody,
                                 std::string_view extraHeader = {}) {
  std::string out = "HTTP/1.0 ";
  out += status;
  out += "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
  out += std::to_string(body.size());
  out += "\r\nConnection: close\r\n";
  out += extraHeader;
  out += "\r\n";
  if (withBody) {
    out += body;
  }
  return out;
}

} // namespace

std::string boardPageAnswer(std::string_view requestHead, std::string_view localAddress) {
  const auto lineEnd = requestHead.find("\r\n");
  const std::string_view requestLine = requestHead.substr(0, lineEnd);
  const auto firstSpace = requestLine.find(' ');
  const auto lastSpace = requestLine.rfind(' ');
  // Equal positions mean a single space, as in "GET /", so the version is missing. Taking the
  // version after the last space leaves the path unread, whatever it holds.
  if (firstSpace == std::string_view::npos || lastSpace == firstSpace ||
      !requestLine.substr(lastSpace + 1).starts_with("HTTP/1.")) {
    return answer("400 Bad Request", "<!doctype html><title>Bad request</title>\n", true);
  }
  const std::string_view method = requestLine.substr(0, firstSpace);
  if (method != "GET" && method != "HEAD") {
    return answer("405 Method Not Allowed", "<!doctype html><title>Method not allowed</title>\n",
                  true, "Allow: GET, HEAD\r\n");
  }
  // The address is the socket's own, never text from the request, so it needs no escaping.
  std::string body = "<!doctype html><title>Simulated board ";
  body += localAddress;
  body += "</title><h1>Simulated board at ";
  body += localAddress;
  body += "</h1>\n";
  return answer("200 OK", body, method == "GET");
}

} // namespace vostrel::sim
