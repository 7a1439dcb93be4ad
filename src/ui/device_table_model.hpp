// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/vendor_names.hpp"

#include <QAbstractTableModel>
#include <QIcon>

namespace vostrel {

class DiscoverPageState;

// The page's device list as a four-column table, one row per record in list order. It follows
// the state's change signals one row at a time, so a change costs the same at any list size.
// The MAC cell's tooltip and accessible description name the device's manufacturer once the
// registries, which start loading when the first device is listed, are in.
class DeviceTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit DeviceTableModel(const DiscoverPageState &state, QObject *parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

  // The cell text: network bytes shown one character per byte.
  [[nodiscard]] QString text(int row, int column) const;
  [[nodiscard]] static QString title(int column);

private:
  void append(int row);
  void replace(int row);
  void clear();
  // The IP cell's origin: where the device answered and its warning mark, if any.
  [[nodiscard]] QVariant originData(int row, int role) const;
  void originChanged(int row);

  void announceVendors();

  const DiscoverPageState &state_;
  // A child, so that it is found in the object tree like any part of the page.
  VendorNames vendors_{this};
  // The rows announced to views so far; the list itself changes before its signal arrives.
  int rows_ = 0;
  // Made on first use, once the application's style is set.
  mutable QIcon warningMark_;
};

} // namespace vostrel
