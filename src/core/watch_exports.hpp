// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/clock_text.hpp"
#include "core/utf8_text.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel {

// One board as a long-running watch knows it, for the people and programs that read the watch
// over HTTP. `mac`, `ipAddress`, `hostName` and `otherInfo` are network text (one char per byte,
// as the device sent it); the rest is UTF-8.
struct WatchBoard {
  std::string mac;
  std::string ipAddress;
  std::string hostName;
  std::string otherInfo;
  Utf8Text interfaceName;
  // The page a click in the window would open ("http://10.0.0.7:8080"), and its host and port
  // ("10.0.0.7:8080"); both empty when the board sent an address no page can be opened at.
  std::string pageUrl;
  std::string pageTarget;
  std::string vendor;
  // The sentences of the board's marks, the fix command included; empty when it has none.
  Utf8Text warning;
  // When it last answered; nothing for an expected board that never did.
  std::optional<WallTime> lastSeen;
  bool present = false;
  bool expected = false;
};

// The watch itself: who it is, where it asks, how long it has run.
struct WatchFacts {
  // The `scanner` label and the page's title (UTF-8).
  std::string name;
  // The interfaces the last round broadcast on.
  std::vector<Utf8Text> interfaces;
  std::uint64_t rounds = 0;
  // Events said so far, by name ("new", "changed", "gone", "missing").
  std::vector<std::pair<std::string, std::uint64_t>> events;
  // The file the expected boards were read from (UTF-8); empty without one.
  std::string expectFile;
};

// What one board adds to the metrics and to service discovery, with every label escaped, so
// that an answer is put together from these without escaping the same text at each scrape. Only
// the last-seen time is left out: it is the one thing that changes every round.
struct WatchBoardText {
  // The `vostrel_board_up` sample.
  std::string up;
  // The `vostrel_board_info` sample; empty for a board never seen.
  std::string info;
  // The `vostrel_board_last_seen_timestamp_seconds` sample up to its value.
  std::string lastSeenHead;
  // The board's target group of service discovery; empty for a board with no page.
  std::string discoveryGroup;
};

// `board`'s text, written over what `text` held (its buffers are reused). `scanner` is the
// `scanner` label (UTF-8).
void writeBoardText(WatchBoardText &text, const WatchBoard &board, std::string_view scanner);

// `text` (UTF-8) with &, <, >, " and ' written as character references, so that it can stand
// in an element or a quoted attribute and never become markup.
void appendHtmlEscaped(std::string &out, std::string_view text);

// Prometheus HTTP service discovery: a JSON array with one target group a board that has a
// page, in the boards' order; `[]` when none has. Expected boards that never answered have no
// address and are left out.
[[nodiscard]] std::string serviceDiscoveryJson(const std::vector<WatchBoard> &boards,
                                               const WatchFacts &facts);
// The same from the boards' texts.
[[nodiscard]] std::string serviceDiscoveryJson(const std::vector<WatchBoardText> &texts);

// The Prometheus text exposition format (0.0.4): the board and watch families, each with its
// HELP and TYPE lines. Label values are UTF-8 with \\, \" and \n escaped.
[[nodiscard]] std::string metricsText(const std::vector<WatchBoard> &boards,
                                      const WatchFacts &facts);
// The same from the boards' texts, `texts[i]` written from `boards[i]`.
[[nodiscard]] std::string metricsText(const std::vector<WatchBoard> &boards,
                                      const std::vector<WatchBoardText> &texts,
                                      const WatchFacts &facts);

// metricsText(boards, texts, facts) in its three parts, each appended to `out`: the boards' up
// and info samples, which change only with the texts; their last-seen times, which change every
// round; and the watch's own families. An answer kept part by part makes again only what moved.
void appendBoardMetrics(std::string &out, const std::vector<WatchBoardText> &texts);
void appendLastSeenMetrics(std::string &out, const std::vector<WatchBoard> &boards,
                           const std::vector<WatchBoardText> &texts);
void appendWatchMetrics(std::string &out, const WatchFacts &facts);
// A text of appendLastSeenMetrics() brought up to date in place for the same boards, whose
// samples are as they were (the texts have not changed since) and only the times moved: the
// values, about a tenth of it, are written over the old ones instead of the whole text again.
// False, and `text` to be made again, when a value's width changed or `text` does not match.
[[nodiscard]] bool rewriteLastSeenMetrics(std::string &text, const std::vector<WatchBoard> &boards,
                                          const std::vector<WatchBoardText> &texts);

// The page for a person: the boards as the window lists them, missing expected boards, and the
// watch's facts; it reloads itself every `refreshSeconds` and needs no script. `now` is when
// the page was made (shown in UTC).
[[nodiscard]] std::string watchPageHtml(const std::vector<WatchBoard> &boards,
                                        const WatchFacts &facts, WallTime now, int refreshSeconds);

} // namespace vostrel
