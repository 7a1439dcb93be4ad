// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace vostrel {

// Qt ends a program that cannot open a display with abort() and advice to reinstall it. While a
// guard lives (around the construction of the application object), that failure instead prints
// one sentence on standard error that says what is missing and ends the program with status 1.
// Qt's messages from that time are held back, and passed on unchanged once the guard goes
// without a failure.
class DisplayGuard {
public:
  explicit DisplayGuard(const char *programName);
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard &) = delete;
  DisplayGuard &operator=(const DisplayGuard &) = delete;
};

} // namespace vostrel
