// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_record.hpp"

#include <QMenu>

#include <optional>

namespace vostrel {

class DiscoverPage;

// The menu on the device table, opened by a right-click or by the Menu key or Shift+F10 on the
// row cursor: open either page of the device, copy parts of its row or the whole list, save the
// list, copy the command that reaches a device outside the link's networks; it ends with the
// About box. It keeps the row's record as it was shown when the menu opened, and acts through
// the page, so an open takes the same path and checks as a click. Beside the rows (no record)
// only the list's items are offered, and only while the list has rows; the About box always is.
class DeviceContextMenu : public QMenu {
  Q_OBJECT
public:
  // `fixCommand` is the command that would reach the row's device from this computer, as
  // shown in its mark; empty when it has none.
  DeviceContextMenu(DiscoverPage &page, std::optional<DeviceRecord> record, QString fixCommand,
                    QWidget *parent = nullptr);

private:
  void addItem(const QString &text, bool enabled, std::function<void()> act);
};

} // namespace vostrel
