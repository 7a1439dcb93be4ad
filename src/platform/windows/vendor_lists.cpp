// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/vendor_lists.hpp"

#include <QCoreApplication>

namespace vostrel {

QString vendorListDirectory() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/ieee-data");
}

} // namespace vostrel
