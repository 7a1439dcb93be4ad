// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/parent_console.hpp"

namespace vostrel {

// A program started here inherits its starter's standard output, terminal or not.
void useParentConsole() {}

} // namespace vostrel
