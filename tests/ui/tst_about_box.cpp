// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "page_fixture.hpp"
#include "ui/about_box.hpp"
#include "ui/discoverer_style.hpp"
#include "ui/theme.hpp"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using vostrel::test::openMenu;
using vostrel::test::Page;

namespace {

QMessageBox *aboutBox(const Page &p) {
  return p.page->findChild<QMessageBox *>(QStringLiteral("aboutBox"));
}

int visibleAboutBoxes(const Page &p) {
  int visible = 0;
  for (const QMessageBox *box : p.page->findChildren<QMessageBox *>(QStringLiteral("aboutBox"))) {
    visible += box->isVisible() ? 1 : 0;
  }
  return visible;
}

QString readmeText() {
  QFile readme(QStringLiteral(VOSTREL_SOURCE_DIR "/README.md"));
  return readme.open(QIODevice::ReadOnly) ? QString::fromUtf8(readme.readAll()) : QString();
}

std::vector<const char *> commands() {
  return {vostrel::kFirewalldCommands[0], vostrel::kFirewalldCommands[1], vostrel::kUfwCommand};
}

} // namespace

// The About box: opened only on request, by F1 anywhere in the window or by the row menu's
// last item; what it tells; Escape closes it.
class TestAboutBox : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldOpenOnF1WhereverTheFocusIs_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("port field") << QStringLiteral("portField");
    QTest::newRow("device table") << QStringLiteral("deviceTable");
    QTest::newRow("the page itself") << QStringLiteral("discoverPage");
  }

  void shouldOpenOnF1WhereverTheFocusIs() {
    QFETCH(QString, focus);
    Page p;
    QVERIFY(p.ready());
    p.listDevices(2);
    QCOMPARE(visibleAboutBoxes(p), 0);
    QWidget *target = focus == p.page->objectName() ? p.page.get()
                      : focus == p.table->objectName()
                          ? static_cast<QWidget *>(p.table)
                          : static_cast<QWidget *>(p.portField->lineEdit());
    target->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(target->hasFocus());

    Page::press(Qt::Key_F1);

    QTRY_COMPARE(visibleAboutBoxes(p), 1);
    QMessageBox *box = aboutBox(p);
    QTRY_VERIFY(box->isActiveWindow());
    // A second F1 brings the open box forward rather than opening another.
    QTest::keyClick(p.page.get(), Qt::Key_F1);
    QCOMPARE(visibleAboutBoxes(p), 1);

    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_COMPARE(visibleAboutBoxes(p), 0);
    // Nothing else happened: no request, no page opened, the rows are still there.
    QCOMPARE(p.socket().sent.size(), 0u);
    QVERIFY(p.opener.asked.isEmpty());
    QCOMPARE(p.model().rowCount(), 2);
  }

  void shouldBeTheRowMenusLastItemAfterASeparator_data() {
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("row");
    QTest::newRow("on a row") << 2 << 1;
    QTest::newRow("below the rows") << 2 << -1;
    QTest::newRow("empty table") << 0 << -1;
  }

  void shouldBeTheRowMenusLastItemAfterASeparator() {
    QFETCH(int, devices);
    QFETCH(int, row);
    Page p;
    QVERIFY(p.ready());
    p.listDevices(devices);

    p.page->showDeviceMenu(row, p.table->viewport()->mapToGlobal(QPoint(20, 60)));
    QMenu *menu = openMenu();
    QVERIFY(menu != nullptr);
    const QList<QAction *> items = menu->actions();
    QVERIFY(items.size() >= 2);
    QVERIFY(items.at(items.size() - 2)->isSeparator());
    QAction *about = items.last();
    QCOMPARE(about->text(), QStringLiteral("About Vostrel Network Discoverer\u2026"));
    QVERIFY(about->isEnabled());

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());

    QTRY_COMPARE(visibleAboutBoxes(p), 1);
    QTest::keyClick(aboutBox(p), Qt::Key_Escape);
    QTRY_COMPARE(visibleAboutBoxes(p), 0);
  }

  void shouldTellVersionLicenceAndWhatToDoWhenNothingAnswers() {
    Page p;
    QVERIFY(p.ready());
    p.page->showAbout();
    QMessageBox *box = aboutBox(p);
    QVERIFY(box != nullptr);
    const QString text = box->text();

    QCOMPARE(box->windowTitle(), QStringLiteral("About Vostrel Network Discoverer"));
    QVERIFY(!box->iconPixmap().isNull());
    QCOMPARE(vostrel::applicationVersion(), QStringLiteral(VOSTREL_PROJECT_VERSION));
    QVERIFY2(text.contains(QStringLiteral("Version " VOSTREL_PROJECT_VERSION)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Released under the MIT licence")));
    QVERIFY(text.contains(QStringLiteral("No device answers?")));
    QVERIFY(text.contains(QStringLiteral("link light")));
    QVERIFY(text.contains(QStringLiteral("<code>man vostrel-discoverer</code>")));
    // The firewall commands are the README's, word for word, so a user finds the same advice in
    // either place.
    const QString readme = readmeText();
    QVERIFY(!readme.isEmpty());
    for (const char *command : commands()) {
      const QString line = QString::fromLatin1(command);
      QVERIFY2(readme.contains(line), qPrintable(line));
      QVERIFY2(text.contains(line.toHtmlEscaped()), qPrintable(line));
    }
    QVERIFY(text.contains(QStringLiteral("A click opens no page?")));
    QVERIFY(text.contains(QStringLiteral("Install a browser, or set one as the default for http")));
  }

  // Each command is a line of its own, laid out as the box lays it out: never broken inside,
  // never sharing its line with the sentence around it.
  void shouldShowEachCommandWholeOnALineOfItsOwn() {
    Page p;
    QVERIFY(p.ready());
    p.page->showAbout();
    QMessageBox *box = aboutBox(p);
    QVERIFY(box != nullptr);
    QTRY_VERIFY(box->isVisible());
    const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label != nullptr);

    QTextDocument shown;
    shown.setDefaultFont(label->font());
    shown.setHtml(label->text());
    shown.setTextWidth(label->contentsRect().width());
    QVERIFY(shown.size().width() > 0); // lays the document out
    for (const char *command : commands()) {
      const QString line = QString::fromLatin1(command);
      QTextBlock block = shown.begin();
      while (block.isValid() && !block.text().contains(line)) {
        block = block.next();
      }
      QVERIFY2(block.isValid(), qPrintable(line));
      QCOMPARE(block.text(), line);
      QCOMPARE(block.layout()->lineCount(), 1);
      // Within the box, not cut off at its edge.
      QVERIFY2(block.layout()->lineAt(0).naturalTextWidth() <= label->contentsRect().width(),
               qPrintable(line));
    }
  }

  // A stock dialog in the desktop's look: neither the page's style nor its accent colour.
  void shouldKeepTheDesktopsLook() {
    Page p;
    QVERIFY(p.ready());
    p.page->showAbout();
    QMessageBox *box = aboutBox(p);
    QVERIFY(box != nullptr);
    QTRY_VERIFY(box->isVisible());

    QVERIFY(box->isWindow());
    QVERIFY(box->style() != &vostrel::DiscovererStyle::shared());
    for (const QWidget *part : box->findChildren<QWidget *>()) {
      QVERIFY(part->style() != &vostrel::DiscovererStyle::shared());
    }
    QVERIFY(box->palette().color(QPalette::Button) != vostrel::theme::kAccent);
  }
};

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
