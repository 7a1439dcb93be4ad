// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace vostrel {

// Gives the window's console lines a place to go where the system starts a window program
// without one: on Windows, the console of the program that started it (a command prompt), unless
// standard output was redirected, which is kept. Without either the lines go nowhere. Call it
// before anything is written. Does nothing where a program always inherits its standard output.
void useParentConsole();

} // namespace vostrel
