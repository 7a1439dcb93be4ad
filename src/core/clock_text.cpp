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

// `value` as exactly `digits` decimal digits at `out` (the caller keeps it in range).
char *putDigits(char *out, unsigned value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + digits;
}

} // namespace

std::string utcTimeText(WallTime at) {
  const auto ms = floor<milliseconds>(at);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss time{ms - day};
  const int year = static_cast<int>(date.year());
  if (year < 0 || year > 9999) {
    // Outside what four digits hold; never a real answer's time.
    return printed("%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", year, static_cast<unsigned>(date.month()),
                   static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                   static_cast<int>(time.minutes().count()),
                   static_cast<int>(time.seconds().count()),
                   static_cast<int>(time.subseconds().count()));
  }
  // Written digit by digit: every row of a large list is stamped, and printf is slow for this.
  std::array<char, 24> text{};
  char *out = putDigits(text.data(), static_cast<unsigned>(year), 4);
  *out++ = '-';
  out = putDigits(out, static_cast<unsigned>(date.month()), 2);
  *out++ = '-';
  out = putDigits(out, static_cast<unsigned>(date.day()), 2);
  *out++ = 'T';
  out = putDigits(out, static_cast<unsigned>(time.hours().count()), 2);
  *out++ = ':';
  out = putDigits(out, static_cast<unsigned>(time.minutes().count()), 2);
  *out++ = ':';
  out = putDigits(out, static_cast<unsigned>(time.seconds().count()), 2);
  *out++ = '.';
  out = putDigits(out, static_cast<unsigned>(time.subseconds().count()), 3);
  *out++ = 'Z';
  return {text.data(), static_cast<std::size_t>(out - text.data())};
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
