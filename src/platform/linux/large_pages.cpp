// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/large_pages.hpp"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace vostrel {

void adviseLargePages(const void *begin, std::size_t bytes) noexcept {
  // A large page is 2 MiB on the machines this runs on; less is not worth a system call.
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  if (begin == nullptr || bytes < kLargePage) {
    return;
  }
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) {
    return;
  }
  // madvise takes whole pages: the pages that lie wholly inside the array.
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t last = (start + bytes) & ~(page - 1);
  if (last > first) {
    // Declined advice (no transparent huge pages, a kernel without them) changes nothing.
    static_cast<void>(madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE));
  }
}

} // namespace vostrel
