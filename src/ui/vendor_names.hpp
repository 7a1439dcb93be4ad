// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/vendor_registry.hpp"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <string_view>

namespace vostrel {

// The manufacturers of MAC addresses for the table's tooltips. The IEEE lists take a moment to
// read, so they are read on a worker thread once load() is first called, and start-up and the
// first rows never wait for them. Until they are in, and when they are missing, no MAC has a
// vendor line and nothing is reported.
class VendorNames : public QObject {
  Q_OBJECT
public:
  explicit VendorNames(QObject *parent = nullptr);

  // Where the lists are read from; has an effect only before load().
  void setDirectory(const QString &directory);
  // Starts reading the lists unless it has started before; returns at once.
  void load();
  [[nodiscard]] bool isLoaded() const { return registry_ != nullptr; }

  // The vendor line of a MAC text (network text, one char per byte), or an empty text.
  [[nodiscard]] QString vendorOf(std::string_view mac) const;

Q_SIGNALS:
  // The lists are in: vendor lines may now be there.
  void loaded();

private:
  QString directory_;
  bool started_ = false;
  QFutureWatcher<std::shared_ptr<const VendorRegistry>> watcher_;
  std::shared_ptr<const VendorRegistry> registry_;
};

} // namespace vostrel
