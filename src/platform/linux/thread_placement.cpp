// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/thread_placement.hpp"

#include <pthread.h>
#include <sched.h>

#include <cstddef>

namespace vostrel {

void moveOffCallersCpu(std::thread &worker) noexcept {
  if (!worker.joinable()) {
    return;
  }
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cpu = sched_getcpu();
  if (cpu < 0 || pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0 ||
      CPU_COUNT(&allowed) < 2) {
    return;
  }
  const auto here = static_cast<std::size_t>(cpu);
  if (!CPU_ISSET(here, &allowed)) {
    return;
  }
  cpu_set_t elsewhere = allowed;
  CPU_CLR(here, &elsewhere);
  // A thread waiting for its first turn is moved at once; one already running elsewhere stays.
  // The worker then gets the caller's CPUs back, so that nothing is left pinned.
  const pthread_t handle = worker.native_handle();
  if (pthread_setaffinity_np(handle, sizeof elsewhere, &elsewhere) == 0) {
    (void)pthread_setaffinity_np(handle, sizeof allowed, &allowed);
  }
}

} // namespace vostrel
