// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "watch_listener.hpp"

namespace vostrel::scan {

bool httpListenerBuilt() noexcept {
  return false;
}

std::unique_ptr<QObject> startWatchListener(const ListenAddress &, const WatchBoards &,
                                            QString &error) {
  error = QStringLiteral("--listen: this build of vostrel-scan has no HTTP listener.");
  return nullptr;
}

} // namespace vostrel::scan
