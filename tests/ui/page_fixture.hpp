// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

// The discovery page as the widget tests drive it: a fake socket layer, a recording URL opener
// and the page's parts found by their object names.

#include "console_capture.hpp"
#include "discovery/discover_page_state.hpp"
#include "fake_socket_layer.hpp"
#include "fake_url_opener.hpp"
#include "ui/device_table_model.hpp"
#include "ui/device_table_view.hpp"
#include "ui/discover_page.hpp"
#include "ui/logo_banner.hpp"
#include "ui/outlined_field.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace vostrel::test {

inline QByteArray announcement(const QByteArray &host, const QByteArray &mac,
                               const QByteArray &rest = "rev1") {
  return host + ' ' + mac + ' ' + rest;
}

inline QString macOf(int n) {
  return QStringLiteral("02:1A:2B:%1:%2:%3")
      .arg((n >> 16) & 0xFF, 2, 16, QChar(u'0'))
      .arg((n >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg(n & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

// The popup menu once it is open and shown, or nullptr.
inline QMenu *openMenu() {
  QMenu *menu = nullptr;
  (void)QTest::qWaitFor([&] {
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  });
  return menu;
}

// The page in a window of the standard size, with its parts found by their object names.
class Page {
public:
  Page() : page(std::make_unique<DiscoverPage>(layer, opener)) {
    page->resize(1280, 720);
    page->show();
    page->activateWindow();
    portField = page->findChild<OutlinedField *>(QStringLiteral("portField"));
    box = page->findChild<QCheckBox *>(QStringLiteral("uploadWebpagesBox"));
    label = page->findChild<QLabel *>(QStringLiteral("uploadWebpagesLabel"));
    refresh = page->findChild<QPushButton *>(QStringLiteral("refreshButton"));
    table = page->findChild<DeviceTableView *>(QStringLiteral("deviceTable"));
    tableArea = page->findChild<QFrame *>(QStringLiteral("tableArea"));
    banner = page->findChild<LogoBanner *>(QStringLiteral("logoBanner"));
    logo = page->findChild<QLabel *>(QStringLiteral("logo"));
  }

  [[nodiscard]] bool ready() const {
    return portField && box && label && refresh && table && tableArea && banner && logo &&
           QTest::qWaitForWindowActive(page.get());
  }

  [[nodiscard]] DeviceTableModel &model() const {
    return *qobject_cast<DeviceTableModel *>(table->model());
  }
  [[nodiscard]] vostrel::test::FakeSocket &socket() const { return *layer.lastSocket(); }

  void deliver(const QByteArray &payload,
               const QString &sender = QStringLiteral("192.168.1.20")) const {
    socket().deliver(payload, sender);
  }

  // Replaces the port field's text by typing, as a user does, and leaves the focus there.
  [[nodiscard]] QLineEdit *typePort(const QString &text) const {
    QLineEdit *edit = portField->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    return edit;
  }

  void clickRow(int row, int column = 0) const {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
  }

  [[nodiscard]] QPoint cellCentre(int row, int column) const {
    return table->visualRect(model().index(row, column)).center();
  }

  // Lists `count` devices, device n at 192.168.1.(n + 1) with host name "dev-n".
  void listDevices(int count) const {
    for (int n = 0; n < count; ++n) {
      deliver(announcement("dev-" + QByteArray::number(n), macOf(n).toLatin1()),
              QStringLiteral("192.168.1.%1").arg(n + 1));
    }
  }

  // Presses a key on whichever widget has the focus, as the keyboard does.
  static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : QApplication::activeWindow(),
                    static_cast<Qt::Key>(key), modifiers);
  }

  // Tabs from the port field to the table, as a keyboard user does.
  [[nodiscard]] bool tabToTable() const {
    portField->lineEdit()->setFocus(Qt::MouseFocusReason);
    for (int step = 0; step < 3 && !table->hasFocus(); ++step) {
      press(Qt::Key_Tab);
    }
    return table->hasFocus();
  }

  [[nodiscard]] QColor pixel(QWidget *widget, QPoint at) const {
    return widget->grab().toImage().pixelColor(at);
  }

  ConsoleCapture console;
  FakeSocketLayer layer;
  FakeUrlOpener opener;
  std::unique_ptr<DiscoverPage> page;
  OutlinedField *portField = nullptr;
  QCheckBox *box = nullptr;
  QLabel *label = nullptr;
  QPushButton *refresh = nullptr;
  DeviceTableView *table = nullptr;
  QFrame *tableArea = nullptr;
  LogoBanner *banner = nullptr;
  QLabel *logo = nullptr;
};

} // namespace vostrel::test
