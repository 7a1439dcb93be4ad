// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/watch_exports.hpp"

#include "core/device_list_writer.hpp"

#include <charconv>
#include <chrono>

namespace vostrel {
namespace {

std::string latin1AsUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char c : latin1) {
    appendLatin1AsUtf8(out, static_cast<unsigned char>(c));
  }
  return out;
}

// A label value of the text format: UTF-8 with the backslash, the quote and the line feed
// escaped, the three characters the format gives a meaning. Network text is converted a
// character at a time, so that no label needs a copy of its own.
void appendLabelValue(std::string &out, std::string_view text, bool latin1) {
  out.push_back('"');
  for (const char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '"':
      out += "\\\"";
      break;
    case '\n':
      out += "\\n";
      break;
    default:
      if (latin1) {
        appendLatin1AsUtf8(out, static_cast<unsigned char>(c));
      } else {
        out.push_back(c);
      }
    }
  }
  out.push_back('"');
}

struct Label {
  std::string_view name;
  std::string_view text;
  // Network text, one char per byte; else UTF-8.
  bool latin1 = true;
};

void appendSample(std::string &out, std::string_view family, std::initializer_list<Label> labels,
                  std::string_view value) {
  out += family;
  if (labels.size() != 0) {
    out.push_back('{');
    bool first = true;
    for (const Label &label : labels) {
      if (!first) {
        out.push_back(',');
      }
      first = false;
      out += label.name;
      out.push_back('=');
      appendLabelValue(out, label.text, label.latin1);
    }
    out.push_back('}');
  }
  out.push_back(' ');
  out += value;
  out.push_back('\n');
}

void appendFamily(std::string &out, std::string_view family, std::string_view type,
                  std::string_view help) {
  out += "# HELP ";
  out += family;
  out.push_back(' ');
  out += help;
  out += "\n# TYPE ";
  out += family;
  out.push_back(' ');
  out += type;
  out.push_back('\n');
}

// Seconds since the epoch with milliseconds, as Prometheus reads timestamps. Written for every
// board at every scrape, and the boards of a round answer within a few milliseconds of each
// other: the text of the last moment is kept for the next board.
class EpochSeconds {
public:
  void append(std::string &out, WallTime at) { out += text(at); }

  std::string_view text(WallTime at) {
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    if (length_ == 0 || ms != ms_) {
      const long long rest = ms % 1000 < 0 ? -(ms % 1000) : ms % 1000;
      char *end = std::to_chars(text_, text_ + sizeof text_, ms / 1000).ptr;
      *end++ = '.';
      *end++ = static_cast<char>('0' + rest / 100);
      *end++ = static_cast<char>('0' + rest / 10 % 10);
      *end++ = static_cast<char>('0' + rest % 10);
      length_ = static_cast<std::size_t>(end - text_);
      ms_ = ms;
    }
    return {text_, length_};
  }

private:
  long long ms_ = 0;
  char text_[32] = {};
  std::size_t length_ = 0;
};

std::string_view trueOrFalse(bool value) {
  return value ? "true" : "false";
}

void appendJsonMember(std::string &out, std::string_view key, std::string_view utf8) {
  appendUtf8JsonString(out, key);
  out.push_back(':');
  appendUtf8JsonString(out, utf8);
}

void appendCell(std::string &out, std::string_view utf8) {
  out += "<td>";
  appendHtmlEscaped(out, utf8);
  out += "</td>";
}

// When a board last answered, as short as it can be told: the time of day when that was on the
// day the page was made (the page says which), else the date too. The full moment, to the
// millisecond, stays in the element for programs and a pointer's hover.
void appendLastAnswered(std::string &out, WallTime at, std::string_view pageDay) {
  const std::string full = utcTimeText(at);
  out += "<td><time datetime=\"";
  out += full;
  out += "\" title=\"";
  out += full;
  out += "\">";
  const std::string_view text(full);
  if (text.substr(0, 10) != pageDay) {
    out += text.substr(0, 10);
    out.push_back(' ');
  }
  out += text.substr(11, 8);
  out += "</time></td>";
}

// The page's look: the window's white page with its one accent colour. It fits a window of
// 1280 pixels: the table takes the page's width, the columns of long free text (host name,
// other info, vendor, mark) wrap and break a word without spaces where they must, and the short
// fixed ones (address, MAC, interface, time) stay on one line.
constexpr std::string_view kPageStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222;background:#fff}"
    "h1{font-size:1.4em;color:#0a5fa8}"
    "p{overflow-wrap:anywhere}"
    "p time{white-space:nowrap}"
    "table{border-collapse:collapse;width:100%;font-size:.92em}"
    "th,td{text-align:left;padding:.3em .5em;border-bottom:1px solid #ddd;vertical-align:top;"
    "overflow-wrap:anywhere}"
    "th{color:#0a5fa8;overflow-wrap:normal}"
    "td:nth-child(1),td:nth-child(3),td:nth-child(6),td:nth-child(7){white-space:nowrap}"
    "th:nth-child(2){width:12%}"
    "th:nth-child(4){width:14%}"
    "th:nth-child(5){width:13%}"
    "th:nth-child(7){width:8.5em}"
    "th:nth-child(8){width:23%}"
    "tr.missing td{color:#a00}";

} // namespace

void appendHtmlEscaped(std::string &out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out.push_back(c);
    }
  }
}

void writeBoardText(WatchBoardText &text, const WatchBoard &board, std::string_view scanner) {
  text.up.clear();
  appendSample(text.up, "vostrel_board_up",
               {{"mac", board.mac}, {"expected", trueOrFalse(board.expected), false}},
               board.present ? "1" : "0");
  text.info.clear();
  if (board.lastSeen) {
    appendSample(text.info, "vostrel_board_info",
                 {{"mac", board.mac},
                  {"ip", board.ipAddress},
                  {"hostname", board.hostName},
                  {"interface", board.interfaceName.bytes(), false}},
                 "1");
  }
  text.lastSeenHead = "vostrel_board_last_seen_timestamp_seconds{mac=";
  appendLabelValue(text.lastSeenHead, board.mac, true);
  text.lastSeenHead += "} ";
  std::string &out = text.discoveryGroup;
  out.clear();
  if (board.pageTarget.empty()) {
    return;
  }
  out += "{\"targets\":[";
  appendUtf8JsonString(out, board.pageTarget);
  out += "],\"labels\":{\"mac\":";
  appendJsonString(out, board.mac);
  out += ",\"hostname\":";
  appendJsonString(out, board.hostName);
  out += ",\"interface\":";
  appendUtf8JsonString(out, board.interfaceName.bytes());
  out.push_back(',');
  appendJsonMember(out, "scanner", scanner);
  out.push_back(',');
  appendJsonMember(out, "expected", trueOrFalse(board.expected));
  out.push_back(',');
  appendJsonMember(out, "present", trueOrFalse(board.present));
  out += "}}";
}

namespace {

std::vector<WatchBoardText> boardTexts(const std::vector<WatchBoard> &boards,
                                       std::string_view scanner) {
  std::vector<WatchBoardText> texts(boards.size());
  for (std::size_t i = 0; i < boards.size(); ++i) {
    writeBoardText(texts[i], boards[i], scanner);
  }
  return texts;
}

} // namespace

std::string serviceDiscoveryJson(const std::vector<WatchBoard> &boards, const WatchFacts &facts) {
  return serviceDiscoveryJson(boardTexts(boards, facts.name));
}

std::string serviceDiscoveryJson(const std::vector<WatchBoardText> &texts) {
  std::size_t size = 2;
  for (const WatchBoardText &text : texts) {
    size += text.discoveryGroup.size() + 1;
  }
  std::string out;
  out.reserve(size + 1);
  out.push_back('[');
  bool first = true;
  for (const WatchBoardText &text : texts) {
    if (text.discoveryGroup.empty()) {
      continue;
    }
    if (!first) {
      out.push_back(',');
    }
    first = false;
    out += text.discoveryGroup;
  }
  out += "]\n";
  return out;
}

std::string metricsText(const std::vector<WatchBoard> &boards, const WatchFacts &facts) {
  return metricsText(boards, boardTexts(boards, facts.name), facts);
}

void appendBoardMetrics(std::string &out, const std::vector<WatchBoardText> &texts) {
  appendFamily(out, "vostrel_board_up", "gauge",
               "1 while the board answers, 0 once it is gone or when an expected board never "
               "answered.");
  for (const WatchBoardText &text : texts) {
    out += text.up;
  }
  appendFamily(out, "vostrel_board_info", "gauge",
               "Where the board was last seen: its address, host name and interface.");
  for (const WatchBoardText &text : texts) {
    out += text.info;
  }
}

namespace {

void appendLastSeenFamily(std::string &out) {
  appendFamily(out, "vostrel_board_last_seen_timestamp_seconds", "gauge",
               "When the board last answered, in seconds since the epoch.");
}

} // namespace

void appendLastSeenMetrics(std::string &out, const std::vector<WatchBoard> &boards,
                           const std::vector<WatchBoardText> &texts) {
  appendLastSeenFamily(out);
  EpochSeconds seconds;
  for (std::size_t i = 0; i < boards.size() && i < texts.size(); ++i) {
    if (boards[i].lastSeen) {
      out += texts[i].lastSeenHead;
      seconds.append(out, *boards[i].lastSeen);
      out.push_back('\n');
    }
  }
}

bool rewriteLastSeenMetrics(std::string &text, const std::vector<WatchBoard> &boards,
                            const std::vector<WatchBoardText> &texts) {
  std::string family;
  appendLastSeenFamily(family);
  if (text.compare(0, family.size(), family) != 0) {
    return false;
  }
  std::size_t at = family.size();
  EpochSeconds seconds;
  for (std::size_t i = 0; i < boards.size() && i < texts.size(); ++i) {
    if (!boards[i].lastSeen) {
      continue;
    }
    at += texts[i].lastSeenHead.size();
    const std::string_view value = seconds.text(*boards[i].lastSeen);
    // The samples were written for the same boards: each value ends its line where the new one
    // of the same width would. A value of another width, or a line that is not there, asks for
    // the whole text again.
    if (at + value.size() >= text.size() || text[at + value.size()] != '\n') {
      return false;
    }
    text.replace(at, value.size(), value);
    at += value.size() + 1;
  }
  return at == text.size();
}

void appendWatchMetrics(std::string &out, const WatchFacts &facts) {
  appendFamily(out, "vostrel_watch_rounds_total", "counter", "Rounds of requests begun.");
  appendSample(out, "vostrel_watch_rounds_total", {}, std::to_string(facts.rounds));
  appendFamily(out, "vostrel_watch_events_total", "counter",
               "Events said, by kind: new, changed, gone and missing.");
  for (const auto &[name, count] : facts.events) {
    appendSample(out, "vostrel_watch_events_total", {{"event", name, false}},
                 std::to_string(count));
  }
  appendFamily(out, "vostrel_watch_interfaces", "gauge", "Interfaces the last round broadcast on.");
  appendSample(out, "vostrel_watch_interfaces", {}, std::to_string(facts.interfaces.size()));
}

std::string metricsText(const std::vector<WatchBoard> &boards,
                        const std::vector<WatchBoardText> &texts, const WatchFacts &facts) {
  // Sized first: the answer runs to megabytes for thousands of boards, and growing it on the way
  // would copy it over and over.
  std::size_t size = 2048;
  for (const WatchBoardText &text : texts) {
    size += text.up.size() + text.info.size() + text.lastSeenHead.size() + 24;
  }
  std::string out;
  out.reserve(size);
  appendBoardMetrics(out, texts);
  appendLastSeenMetrics(out, boards, texts);
  appendWatchMetrics(out, facts);
  return out;
}

std::string watchPageHtml(const std::vector<WatchBoard> &boards, const WatchFacts &facts,
                          WallTime now, int refreshSeconds) {
  std::string out;
  out.reserve(boards.size() * 400 + 2048);
  out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta http-equiv=\"refresh\" content=\"";
  out += std::to_string(refreshSeconds);
  out += "\"><title>";
  appendHtmlEscaped(out, facts.name);
  out += " \xE2\x80\x94 vostrel-scan watch</title><style>";
  out += kPageStyle;
  out += "</style></head>\n<body><h1>";
  appendHtmlEscaped(out, facts.name);
  out += "</h1>\n<p>";
  std::size_t present = 0;
  std::size_t missing = 0;
  for (const WatchBoard &board : boards) {
    present += board.present ? 1 : 0;
    missing += (board.expected && !board.present) ? 1 : 0;
  }
  out += std::to_string(present);
  out += present == 1 ? " board answers" : " boards answer";
  if (!facts.expectFile.empty()) {
    out += ", ";
    out += std::to_string(missing);
    out += " of the expected boards in ";
    appendHtmlEscaped(out, facts.expectFile);
    out += missing == 1 ? " is missing" : " are missing";
  }
  out += ". Round ";
  out += std::to_string(facts.rounds);
  out += " on ";
  if (facts.interfaces.empty()) {
    out += "no interface";
  } else {
    for (std::size_t i = 0; i < facts.interfaces.size(); ++i) {
      out += i == 0 ? "" : ", ";
      appendHtmlEscaped(out, facts.interfaces[i].bytes());
    }
  }
  const std::string madeAt = utcTimeText(now);
  const std::string_view pageDay = std::string_view(madeAt).substr(0, 10);
  out += "; this page was made at <time>";
  out += madeAt;
  out += "</time>";
  out += " and reloads every ";
  out += std::to_string(refreshSeconds);
  out += " s.</p>\n<table>\n<tr><th>IP Address</th><th>Host Name</th><th>MAC Address</th>"
         "<th>Other Info</th><th>Vendor</th><th>Interface</th><th>Last Answered (UTC)</th>"
         "<th>Mark</th></tr>\n";
  for (const WatchBoard &board : boards) {
    const bool isMissing = !board.present;
    out += isMissing ? "<tr class=\"missing\">" : "<tr>";
    const std::string ip = latin1AsUtf8(board.ipAddress);
    if (!board.pageUrl.empty()) {
      out += "<td><a href=\"";
      appendHtmlEscaped(out, board.pageUrl);
      out += "\">";
      appendHtmlEscaped(out, ip);
      out += "</a></td>";
    } else {
      appendCell(out, ip);
    }
    appendCell(out, latin1AsUtf8(board.hostName));
    appendCell(out, latin1AsUtf8(board.mac));
    appendCell(out, latin1AsUtf8(board.otherInfo));
    appendCell(out, board.vendor);
    appendCell(out, board.interfaceName.bytes());
    if (board.lastSeen) {
      appendLastAnswered(out, *board.lastSeen, pageDay);
    } else {
      appendCell(out, "never");
    }
    std::string mark;
    if (isMissing) {
      mark = board.lastSeen ? (board.expected ? "Missing: gone" : "Gone")
                            : "Missing: has not answered";
      if (!board.warning.empty()) {
        mark += ". ";
      }
    }
    mark += board.warning.bytes();
    appendCell(out, mark);
    out += "</tr>\n";
  }
  out += "</table>\n</body></html>\n";
  return out;
}

} // namespace vostrel
