// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/font_configuration.hpp"

#include "platform/thread_placement.hpp"

#ifdef VOSTREL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <mutex>
#include <system_error>
#include <thread>

namespace vostrel {

namespace {

// Joined at the latest when the program ends, whichever way start-up went.
struct Reader {
  std::mutex mutex;
  std::thread thread;
  bool started = false;

  ~Reader() {
    if (thread.joinable()) {
      thread.join();
    }
  }
};

Reader &reader() {
  static Reader shared;
  return shared;
}

} // namespace

void startReadingFontConfiguration() {
#ifdef VOSTREL_HAVE_FONTCONFIG
  Reader &state = reader();
  const std::lock_guard lock(state.mutex);
  if (state.started) {
    return;
  }
  state.started = true;
  try {
    // A configuration that cannot be read is the toolkit's to report when it asks itself.
    state.thread = std::thread([] { (void)FcInit(); });
    // Beside the toolkit, not behind it: queued on this thread's CPU, the reading would take
    // that CPU from the toolkit's start for as long as it lasts.
    moveOffCallersCpu(state.thread);
  } catch (const std::system_error &) {
    // No thread to spare: the toolkit reads the configuration when it needs it, as it would.
  }
#endif
}

void finishReadingFontConfiguration() {
  Reader &state = reader();
  const std::lock_guard lock(state.mutex);
  if (state.thread.joinable()) {
    state.thread.join();
  }
}

} // namespace vostrel
