// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/service_notifier.hpp"

namespace vostrel::scan {

// Windows services are told nothing this way.
ServiceNotifier::ServiceNotifier() = default;

void ServiceNotifier::notify(std::string_view) const {}

} // namespace vostrel::scan
