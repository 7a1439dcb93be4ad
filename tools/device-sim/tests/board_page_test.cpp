// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "board_page.hpp"
#include "sim_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vostrel::sim {
namespace {

// Checks the reply a simulated board's web page gives to a raw HTTP request head, and the
// command-line option that sets the page's port. Replies are examined as plain strings: the status
// line at the front, then single headers, then the body after the first blank line.
TEST(BoardPage, getOfAnyPathAnswersThePageNamingTheAddress) {
  for (const char *head :
       {"GET / HTTP/1.1\r\nHost: 10.0.0.7\r\n\r\n", "GET /mpfsupload HTTP/1.0\r\n\r\n"}) {
    const std::string reply = boardPageAnswer(head, "10.0.0.7");
    EXPECT_TRUE(reply.starts_with("HTTP/1.0 200 OK\r\n")) << head;
    EXPECT_NE(reply.find("Simulated board at 10.0.0.7"), std::string::npos) << head;
    // The blank line's "\r\n\r\n" is four bytes long, so adding 4 lands on the first byte of the
    // body, and the size left over is what Content-Length must state.
    const auto body = reply.substr(reply.find("\r\n\r\n") + 4);
    EXPECT_NE(reply.find("Content-Length: " + std::to_string(body.size()) + "\r\n"),
              std::string::npos);
  }
}

// The expected text is cut from the GET reply, blank line included, so the HEAD reply must also
// carry the same Content-Length although no body follows.
TEST(BoardPage, headAnswersTheHeadersOnly) {
  const std::string get = boardPageAnswer("GET / HTTP/1.1\r\n\r\n", "10.0.0.7");
  const std::string head = boardPageAnswer("HEAD / HTTP/1.1\r\n\r\n", "10.0.0.7");
  EXPECT_EQ(head, get.substr(0, get.find("\r\n\r\n") + 4));
}

// A well-formed request with another method gets 405 along with the Allow header that HTTP
// requires there. The 400 cases are an empty request line, a line without a version, and a version
// that is not HTTP.
TEST(BoardPage, refusesOtherMethodsAndWhatIsNotHttp) {
  const std::string post = boardPageAnswer("POST / HTTP/1.1\r\n\r\n", "10.0.0.7");
  EXPECT_TRUE(post.starts_with("HTTP/1.0 405 Method Not Allowed\r\n"));
  EXPECT_NE(post.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos);
  for (const char *head : {"\r\n\r\n", "GET /\r\n\r\n", "GET / SPDY/3\r\n\r\n"}) {
    EXPECT_TRUE(boardPageAnswer(head, "10.0.0.7").starts_with("HTTP/1.0 400 Bad Request\r\n"))
        << head;
  }
}

TEST(BoardPage, httpOptionTakesATcpPort) {
  const std::vector<std::string_view> good{"--http", "8080"};
  EXPECT_EQ(parseCommandLine(good).options.httpPort, 8080);
  // 0 and 65536 lie just outside the accepted range on either side; "web" is not a number at all.
  for (const char *bad : {"0", "65536", "web"}) {
    const std::vector<std::string_view> args{"--http", bad};
    const auto parsed = parseCommandLine(args);
    EXPECT_EQ(parsed.status, ParseStatus::Error) << bad;
    EXPECT_EQ(parsed.error, std::string("--http: not a TCP port from 1 to 65535: '") + bad + "'");
  }
}

} // namespace
} // namespace vostrel::sim
