// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vostrel {

// How much console text may wait for a slow reader. Both bounds matter: the byte bound holds
// the memory when devices send long answers (the longest UDP payload, 65,507 bytes of control
// characters, escapes to about 262 KB), the line bound holds the per-line overhead of many
// short lines.
struct ConsoleQueueLimits {
  std::size_t maxLines = 0;
  std::size_t maxBytes = 0;
};

// The defaults let four of the longest possible answer lines, or a busy lab network's answers
// to several requests, wait for a reader that is briefly slow (a terminal being scrolled, a
// pager), while a reader that stalls costs the program at most about 1 MiB and never more.
inline constexpr ConsoleQueueLimits kDefaultConsoleQueueLimits{8192, std::size_t{1} << 20};

// The lines waiting to be written, in order, within limits. Not synchronised: its owner locks.
//
// A line that does not fit is dropped and counted. Once lines were dropped, lines are taken
// again only after the queue has emptied to half of both bounds, so that a reader that falls
// behind sees a few long gaps rather than one line in every few; the first line taken after a
// gap, or the end of the queue when no line follows, brings the line "N console lines dropped"
// with it, in the place of the lines it stands for.
class ConsoleLineQueue {
public:
  explicit ConsoleLineQueue(ConsoleQueueLimits limits = kDefaultConsoleQueueLimits);

  // Queues one line (without its LF); false when it was dropped.
  bool push(std::string_view line);
  // The next line to write, ending in LF, or nothing when no line waits.
  [[nodiscard]] std::optional<std::string> pop();
  [[nodiscard]] bool empty() const noexcept { return lines_.empty() && dropped_ == 0; }
  // Forgets every waiting line and the count of dropped ones.
  void clear() noexcept;

  [[nodiscard]] std::size_t queuedLines() const noexcept { return lines_.size(); }
  [[nodiscard]] std::size_t queuedBytes() const noexcept { return bytes_; }

private:
  [[nodiscard]] bool fits(std::size_t lineBytes) const noexcept;
  void appendDroppedNote();

  ConsoleQueueLimits limits_;
  std::deque<std::string> lines_;
  std::size_t bytes_ = 0;
  std::size_t dropped_ = 0;
};

} // namespace vostrel
