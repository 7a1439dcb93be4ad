// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/vendor_lists.hpp"

#include "core/vendor_registry.hpp"

namespace vostrel {

QString vendorListDirectory() {
  return QString::fromUtf8(VendorRegistry::kDefaultDirectory.data(),
                           static_cast<qsizetype>(VendorRegistry::kDefaultDirectory.size()));
}

} // namespace vostrel
