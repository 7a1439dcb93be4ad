// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/vendor_names.hpp"

#include "platform/vendor_lists.hpp"

#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>

namespace vostrel {

VendorNames::VendorNames(QObject *parent) : QObject(parent), directory_(vendorListDirectory()) {
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
    registry_ = watcher_.result();
    Q_EMIT loaded();
  });
}

void VendorNames::setDirectory(const QString &directory) {
  if (!started_) {
    directory_ = directory;
  }
}

void VendorNames::load() {
  if (started_) {
    return;
  }
  started_ = true;
  const std::filesystem::path directory(directory_.toStdU16String());
  watcher_.setFuture(QtConcurrent::run([directory]() -> std::shared_ptr<const VendorRegistry> {
    try {
      return std::make_shared<const VendorRegistry>(VendorRegistry::load(directory));
    } catch (...) {
      // Without the lists there is simply no vendor line (out of memory is the only throw).
      return std::make_shared<const VendorRegistry>();
    }
  }));
}

QString VendorNames::vendorOf(std::string_view mac) const {
  if (registry_ == nullptr) {
    return {};
  }
  const std::optional<std::string> vendor = registry_->lookup(mac);
  return vendor ? QString::fromStdString(*vendor) : QString();
}

} // namespace vostrel
