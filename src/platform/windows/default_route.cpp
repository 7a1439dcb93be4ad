// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/default_route.hpp"

namespace vostrel {

// Not asked here: the links keep the order of their indexes.
QString defaultRouteInterface() {
  return {};
}

} // namespace vostrel
