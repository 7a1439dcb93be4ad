// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/console_queue.hpp"

#include <utility>

namespace vostrel {

ConsoleLineQueue::ConsoleLineQueue(ConsoleQueueLimits limits) : limits_(limits) {}

bool ConsoleLineQueue::fits(std::size_t lineBytes) const noexcept {
  if (dropped_ == 0) {
    return lines_.size() < limits_.maxLines && lineBytes <= limits_.maxBytes - bytes_;
  }
  const std::size_t lowLines = limits_.maxLines / 2;
  const std::size_t lowBytes = limits_.maxBytes / 2;
  return lines_.size() <= lowLines && bytes_ <= lowBytes && lineBytes <= limits_.maxBytes - bytes_;
}

void ConsoleLineQueue::appendDroppedNote() {
  // A few bytes past the bounds at most: the note is what makes the gap visible.
  std::string note = std::to_string(dropped_) + " console lines dropped\n";
  bytes_ += note.size();
  lines_.push_back(std::move(note));
  dropped_ = 0;
}

bool ConsoleLineQueue::push(std::string_view line) {
  const std::size_t lineBytes = line.size() + 1;
  // `bytes_` may exceed the bound by a note; a full queue then takes nothing.
  if (bytes_ > limits_.maxBytes || !fits(lineBytes)) {
    ++dropped_;
    return false;
  }
  if (dropped_ != 0) {
    appendDroppedNote();
  }
  std::string withEnd;
  withEnd.reserve(lineBytes);
  withEnd.append(line);
  withEnd.push_back('\n');
  bytes_ += lineBytes;
  lines_.push_back(std::move(withEnd));
  return true;
}

std::optional<std::string> ConsoleLineQueue::pop() {
  if (lines_.empty() && dropped_ != 0) {
    appendDroppedNote();
  }
  if (lines_.empty()) {
    return std::nullopt;
  }
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  bytes_ -= line.size();
  return line;
}

void ConsoleLineQueue::clear() noexcept {
  lines_.clear();
  bytes_ = 0;
  dropped_ = 0;
}

} // namespace vostrel
