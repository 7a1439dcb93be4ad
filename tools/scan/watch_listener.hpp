// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "listen_address.hpp"

#include <QObject>
#include <QString>

#include <memory>

namespace vostrel::scan {

class WatchBoards;

// Whether this build of the scanner can serve HTTP (it is built without when Qt HTTP Server is
// missing, as it may be for a cross build).
[[nodiscard]] bool httpListenerBuilt() noexcept;

// Serves a watch over HTTP on the event loop: GET or HEAD of / (the page), /sd (service
// discovery) and /metrics, each made from `boards` at the moment it is asked for. Listens
// before it returns; nothing and a sentence in `error` when the port cannot be had. `boards`
// must outlive the listener.
[[nodiscard]] std::unique_ptr<QObject>
startWatchListener(const ListenAddress &address, const WatchBoards &boards, QString &error);

} // namespace vostrel::scan
