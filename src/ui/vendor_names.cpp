// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/vendor_names.hpp"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>

namespace vostrel {

namespace {

// Debian's ieee-data package; on Windows the folder that the zip carries beside the program.
QString defaultDirectory() {
#ifdef Q_OS_WIN
  return QCoreApplication::applicationDirPath() + QStringLiteral("/ieee-data");
#else
  return QString::fromUtf8(VendorRegistry::kDefaultDirectory.data(),
                           static_cast<qsizetype>(VendorRegistry::kDefaultDirectory.size()));
#endif
}

} // namespace

VendorNames::VendorNames(QObject *parent) : QObject(parent), directory_(defaultDirectory()) {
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
