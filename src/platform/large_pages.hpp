// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <vector>

namespace vostrel {

// Asks the system to back the memory from `begin` on with large pages where it can (Linux's
// transparent huge pages). An array that a burst of answers fills at once then costs a few page
// faults instead of thousands, which is most of what filling it costs. Advice only: elsewhere,
// for less than a large page, or when the system declines, nothing changes.
void adviseLargePages(const void *begin, std::size_t bytes) noexcept;

// The same for the whole room a vector has reserved.
template <typename T> void adviseLargePages(const std::vector<T> &reserved) noexcept {
  adviseLargePages(reserved.data(), reserved.capacity() * sizeof(T));
}

} // namespace vostrel
