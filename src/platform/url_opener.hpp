// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/url_opener.hpp"

#include <memory>

namespace vostrel {

// The opener of the system this program was built for: it asks the system's own registry which
// program handles http URLs.
[[nodiscard]] std::unique_ptr<UrlOpener> createPlatformUrlOpener();

} // namespace vostrel
