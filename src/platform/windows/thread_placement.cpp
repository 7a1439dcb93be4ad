// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/thread_placement.hpp"

namespace vostrel {

// Windows gives each new thread an ideal processor of its own, in turn, so a new thread is not
// left queued behind its creator.
void moveOffCallersCpu(std::thread &) noexcept {}

} // namespace vostrel
