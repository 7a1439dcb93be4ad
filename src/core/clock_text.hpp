// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <string>

namespace vostrel {

// A moment as the wall clock gives it.
using WallTime = std::chrono::system_clock::time_point;

// "2026-12-15T14:03:22.123Z": UTC in ISO 8601, milliseconds cut (not rounded), for files and
// streams that other programs read.
[[nodiscard]] std::string utcTimeText(WallTime at);
// "14:03:22": the time of day `offsetFromUtc` ahead of UTC, on a fixed 24-hour clock, nothing
// localised.
[[nodiscard]] std::string clockTimeText(WallTime at, std::chrono::seconds offsetFromUtc);
// How far the local time zone is ahead of UTC at `at`, daylight saving included; zero when the
// system cannot tell.
[[nodiscard]] std::chrono::seconds localOffsetFromUtc(WallTime at);
// "14:03:22" in the local time zone, for people watching.
[[nodiscard]] std::string localClockTimeText(WallTime at);

} // namespace vostrel
