// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace vostrel {

// The name of the interface that holds the default route with the lowest metric, as
// SystemInterface::name gives it, read afresh at each call. Empty when there is no default route
// or the system does not say; the links are then ordered by index alone.
[[nodiscard]] QString defaultRouteInterface();

} // namespace vostrel
