// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace vostrel {

// Reading the system's font configuration is the largest single piece of the window's start-up
// (on Linux, fontconfig parses every file of its configuration and lists every font), and the
// toolkit does it only when the first widget asks for a font. Started before the application
// object is made, it runs on a second thread while the toolkit connects to the display and the
// window is set up, so that the first font finds it ready; the toolkit's own request then
// returns the same configuration. Where there is no fontconfig these do nothing.

// Starts reading the configuration on a thread of its own; returns at once. Once per program.
void startReadingFontConfiguration();

// Waits until the reading started above is done; returns at once when none was started. Called
// before the first widget is made, so that the toolkit never reads the configuration a second
// time beside it.
void finishReadingFontConfiguration();

} // namespace vostrel
