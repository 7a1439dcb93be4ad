// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_list_writer.hpp"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QMessageBox;
class QPushButton;

namespace vostrel {

class DeviceTableModel;
class DeviceTableView;
class DiscoverPageState;
class LogoBanner;
class OutlinedField;
class SocketLayer;
class UrlOpener;
class WindowCaption;

// The application's one page: the logo, the port field, the "Upload Webpages" tick box, the
// "Refresh" button and the device table. It owns the page state (whose creation starts the
// bind) and turns the user's actions, by mouse or keyboard, into the state's operations;
// `opener` must outlive it. Ctrl+Q closes the window and F1 opens the About box. The window's
// caption, which the page offers but does not set, says how many devices answered.
class DiscoverPage : public QWidget {
  Q_OBJECT
public:
  DiscoverPage(SocketLayer &layer, UrlOpener &opener, QWidget *parent = nullptr);
  ~DiscoverPage() override;

  [[nodiscard]] DiscoverPageState &state() const { return *state_; }
  // The caption for the window that holds the page; captionChanged() follows it.
  [[nodiscard]] QString caption() const;

  // A click on a device's row: opens its page, or its upload page when "Upload Webpages" is
  // ticked at this moment. Returns before anything is opened; throws UrlParseError when the
  // address does not make a URI.
  void handleRowClick(const QString &ipAddress);
  // Opens a device's web page, or its upload page, through the same path as a click.
  void openDevicePage(const QString &ipAddress, bool uploadPage);
  // Asks the opener whether it can open `url`, then opens it; returns at once. The refusal,
  // "Could not launch <url>", and the opener's own failures go to the unhandled-error report.
  void launchUrl(const QUrl &url);

  // Opens the device menu of `row` (or, with -1, the list's part of it) at `at`, global.
  void showDeviceMenu(int row, const QPoint &at);
  // Puts the four values of a row on the clipboard, tab-separated, escaped and guarded as CSV
  // cells are.
  void copyRow(int row);
  // Puts the whole list on the clipboard as CSV with its header row.
  void copyAllRows();
  // Asks where to save the list and in which format (CSV or JSON Lines), then saves it; a typed
  // ".csv", ".jsonl" or ".json" names the format whatever type is chosen.
  void saveList();
  // Saves the list atomically; a failure is shown in a message box with the reason, and leaves
  // the file there as it was. Returns whether it was saved.
  bool saveListTo(const QString &path, ExportFormat format);
  // Shows the About box, or brings it forward when it is open already.
  void showAbout();

Q_SIGNALS:
  void captionChanged(const QString &caption);

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Created first and destroyed last: every widget of the page lives in `body_`, declared after
  // it, so nothing that reads the state outlives it.
  std::unique_ptr<DiscoverPageState> state_;
  QWidget body_;
  UrlOpener &opener_;
  LogoBanner *logoBanner_;
  OutlinedField *portField_;
  QCheckBox *uploadWebpagesBox_;
  QLabel *uploadWebpagesLabel_;
  QPushButton *refreshButton_;
  DeviceTableModel *model_;
  DeviceTableView *table_;
  QFrame *tableArea_;
  WindowCaption *caption_;
  QPointer<QMessageBox> about_;
  bool shown_ = false;
  // The folder of the last list saved in this run; kept in memory only.
  QString lastSaveFolder_;
};

} // namespace vostrel
