// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/screen_metrics.hpp"

#include <windows.h>

#include <stdexcept>

namespace vostrel {

namespace {

// Unloads the library on every way out of getScreenResolution.
struct LibraryHandle {
  HMODULE module;
  ~LibraryHandle() {
    if (module != nullptr) {
      FreeLibrary(module);
    }
  }
};

} // namespace

ScreenResolution getScreenResolution() {
  // Opened by name and looked up at each call: nothing is linked ahead of time or cached.
  const LibraryHandle library{LoadLibraryW(L"user32.dll")};
  if (library.module == nullptr) {
    throw std::runtime_error("Could not open user32.dll");
  }
  using GetSystemMetricsFn = int(WINAPI *)(int);
  const auto getSystemMetrics = reinterpret_cast<GetSystemMetricsFn>(
      reinterpret_cast<void *>(GetProcAddress(library.module, "GetSystemMetrics")));
  if (getSystemMetrics == nullptr) {
    throw std::runtime_error("Could not find GetSystemMetrics in user32.dll");
  }
  const int width = getSystemMetrics(0);
  const int height = getSystemMetrics(1);
  return {static_cast<double>(width), static_cast<double>(height)};
}

} // namespace vostrel
