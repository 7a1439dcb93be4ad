// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <thread>

namespace vostrel {

// Some schedulers (those that pack work onto few CPUs, as virtual machines and power-saving
// laptops do) queue a new thread on its creator's CPU and keep it there while another CPU sits
// idle: the two then take turns a whole scheduler tick at a time, and the creator waits for the
// helper that was meant to save it time. Called right after `worker` is started, this moves it
// once to another CPU the caller may use; from then on the scheduler places it as it places any
// thread (it is not pinned). Where the caller may use one CPU only, or the system offers no such
// control, nothing changes.
void moveOffCallersCpu(std::thread &worker) noexcept;

} // namespace vostrel
