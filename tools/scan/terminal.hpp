// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace vostrel::scan {

// Whether standard error is a terminal (a person watching), not a pipe or a file.
[[nodiscard]] bool standardErrorIsTerminal();
// A reader that goes away (`| head`) makes writes fail instead of ending the process, so the
// program can still end in its own way.
void ignoreBrokenPipe();
// Writes all of `bytes` to standard output unchanged (no newline translation) and flushes;
// false when the system refused.
[[nodiscard]] bool writeStandardOutput(std::string_view bytes);
// Writes to standard error and flushes; a failure is ignored, there is nowhere left to say it.
void writeStandardError(std::string_view bytes);

} // namespace vostrel::scan
