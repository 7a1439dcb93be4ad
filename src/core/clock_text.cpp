// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "core/clock_text.hpp"

#include <array>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace vostrel {

namespace {

using namespace std::chrono;

template <typename... Numbers> std::string printed(const char *format, Numbers... numbers) {
  std::array<char, 48> text{};
  const int length = std::snprintf(text.data(), text.size(), format, numbers...);
  return length > 0 ? std::string(text.data(), static_cast<std::size_t>(length)) : std::string();
}

} // namespace

std::string utcTimeText(WallTime at) {
  const auto ms = floor<milliseconds>(at);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss time{ms - day};
  return printed("%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                 static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                 static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                 static_cast<int>(time.seconds().count()),
                 static_cast<int>(time.subseconds().count()));
}

std::string clockTimeText(WallTime at, seconds offsetFromUtc) {
  const auto local = floor<seconds>(at) + offsetFromUtc;
  const hh_mm_ss time{local - floor<days>(local)};
  return printed("%02d:%02d:%02d", static_cast<int>(time.hours().count()),
                 static_cast<int>(time.minutes().count()),
                 static_cast<int>(time.seconds().count()));
}

seconds localOffsetFromUtc(WallTime at) {
  const auto whole = floor<seconds>(at);
  const std::time_t since = system_clock::to_time_t(whole);
  std::tm local{};
  {
    // std::localtime fills one buffer for the whole process; the lock keeps our own calls apart.
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    const std::tm *filled = std::localtime(&since);
    if (filled == nullptr) {
      return seconds{0};
    }
    local = *filled;
  }
  const sys_days date = year{local.tm_year + 1900} /
                        month{static_cast<unsigned>(local.tm_mon + 1)} /
                        day{static_cast<unsigned>(local.tm_mday)};
  const auto localAsIfUtc =
      date + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
  return duration_cast<seconds>(localAsIfUtc - whole);
}

std::string localClockTimeText(WallTime at) {
  return clockTimeText(at, localOffsetFromUtc(at));
}

} // namespace vostrel
