// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace vostrel::scan {

// Whether standard error is a terminal (a person watching), not a pipe or a file.
[[nodiscard]] bool standardErrorIsTerminal();
// Writes all of `bytes` to standard output unchanged (no newline translation) and flushes;
// false when the system refused.
[[nodiscard]] bool writeStandardOutput(std::string_view bytes);
// Whether a write to standard output failed because its reader went away (`| head -n 2`): the
// reader has what it wanted, so that is no error, unlike a full disk.
[[nodiscard]] bool standardOutputReaderGone();
// Whether standard output is a pipe whose reader has gone, found without writing to it: a watch
// on a quiet bench would otherwise not learn it until its next event. Afterwards
// standardOutputReaderGone() says so too.
[[nodiscard]] bool standardOutputPipeClosed();
// Writes to standard error and flushes; a failure is ignored, there is nowhere left to say it.
void writeStandardError(std::string_view bytes);

} // namespace vostrel::scan
