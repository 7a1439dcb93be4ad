// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/device_context_menu.hpp"

#include "core/console_text.hpp"
#include "core/device_list_writer.hpp"
#include "discovery/discover_page_state.hpp"
#include "discovery/unhandled_error.hpp"
#include "ui/device_url.hpp"
#include "ui/discover_page.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <string_view>
#include <utility>

namespace vostrel {

namespace {

QString networkText(const std::string &bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Clipboard texts are written in the console's escaped form, as the CSV cells are: whatever
// they are pasted into (a terminal, a chat, a spreadsheet) gets no control character from a
// device, and the escapes still say exactly what it sent.
void copyText(std::string_view escapedUtf8) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(escapedUtf8.data(), static_cast<qsizetype>(escapedUtf8.size())));
}

void copyNetworkText(const std::string &bytes) {
  copyText(escapeLatin1ForConsole(bytes));
}

} // namespace

DeviceContextMenu::DeviceContextMenu(DiscoverPage &page, std::optional<DeviceRecord> record,
                                     QString fixCommand, QWidget *parent)
    : QMenu(parent) {
  setObjectName(QStringLiteral("deviceMenu"));
  const bool onRow = record.has_value();
  const QString ip = onRow ? networkText(record->ipAddress) : QString();
  const bool listed = !page.state().devices().empty();

  addItem(QStringLiteral("Open Home Page"), onRow, [&page, ip] { page.openDevicePage(ip, false); });
  addItem(QStringLiteral("Open Upload Page"), onRow,
          [&page, ip] { page.openDevicePage(ip, true); });
  addSeparator();
  addItem(QStringLiteral("Copy IP Address"), onRow,
          [record] { copyNetworkText(record->ipAddress); });
  addItem(QStringLiteral("Copy MAC Address"), onRow,
          [record] { copyNetworkText(record->macAddress); });
  // The URL a click on the row would open now, with the tick box as it is.
  addItem(QStringLiteral("Copy Page URL"), onRow, [&page, ip] {
    copyText(escapeUtf8ForConsole(
        urlText(deviceUrl(ip, page.state().uploadWebpages())).toUtf8().toStdString()));
  });
  addItem(QStringLiteral("Copy Row"), onRow, [record] { copyText(tabSeparatedRow(*record)); });
  addItem(QStringLiteral("Copy All Rows"), listed, [&page] { page.copyAllRows(); });
  addSeparator();
  addItem(QStringLiteral("Save List\u2026"), listed, [&page] { page.saveList(); });
  const bool hasFix = onRow && !fixCommand.isEmpty();
  // Copied as it is: a fix command holds only characters that every output writes unchanged,
  // so the clipboard gets the very command the tooltip, the console and the CSV cell show.
  addItem(QStringLiteral("Copy Fix Command"), hasFix,
          [command = std::move(fixCommand)] { QGuiApplication::clipboard()->setText(command); });
  addSeparator();
  addItem(QStringLiteral("About Vostrel Network Discoverer\u2026"), true,
          [&page] { page.showAbout(); });
}

void DeviceContextMenu::addItem(const QString &text, bool enabled, std::function<void()> act) {
  QAction *action = addAction(text);
  action->setEnabled(enabled);
  connect(action, &QAction::triggered, this, [act = std::move(act)] { guarded(act); });
}

} // namespace vostrel
