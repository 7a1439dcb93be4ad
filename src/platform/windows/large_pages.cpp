// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/large_pages.hpp"

namespace vostrel {

// Large pages need a privilege that an ordinary program does not hold here; the ordinary pages
// serve.
void adviseLargePages(const void *, std::size_t) noexcept {}

} // namespace vostrel
