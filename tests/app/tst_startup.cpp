// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/application_shell.hpp"
#include "app/startup.hpp"
#include "console_capture.hpp"
#include "fake_socket_layer.hpp"
#include "ui/discover_page.hpp"
#include "ui/url_opener.hpp"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMainWindow>
#include <QTest>

#include <stdexcept>

using vostrel::ScreenResolution;
using vostrel::test::ConsoleCapture;
using vostrel::test::FakeSocketLayer;

namespace {

// Starts the application through startDiscoverer with a fake socket layer and an opener that gives
// no answer, then checks the window, its page and the console lines. The screen size is passed in
// as a callable, so the outcome does not hang on the machine's display; the final test alone asks
// for the real screen. Capture, socket layer and opener are declared ahead of the discoverer, so
// they are destroyed after it and still exist while window and page are torn down. Some checks
// walk the application's top-level widgets, so a test must not leave a window behind for the next.
class NeverOpener final : public vostrel::UrlOpener {
public:
  // Drops `done` uncalled, so the asker gets no answer and no program is looked up during a test.
  void canOpen(const QUrl &, QObject &, Done) override {}
  void open(const vostrel::UrlLaunch &, QObject &, Done) override {}
};

// Records the main window's size at the moment the page asks for its socket.
class SizeRecordingLayer final : public vostrel::SocketLayer {
public:
  // Takes the size first and forwards the request second, so the recorded value cannot be an
  // effect of the bind. Without a main window, sizeAtBind keeps QSize's invalid default of -1 x
  // -1, which matches none of the expected sizes.
  void bind(std::int64_t port, BindDone done) override {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      if (auto *window = qobject_cast<QMainWindow *>(widget)) {
        sizeAtBind = window->size();
      }
    }
    inner.bind(port, std::move(done));
  }
  FakeSocketLayer inner;
  QSize sizeAtBind;
};

} // namespace

class TestStartup : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldSizeTheWindowBeforeCreatingThePage_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QSize>("window");

    const QSize standard(1280, 720);
    const QSize large(1500, 950);
    QTest::newRow("full HD is standard")
        << 1920.0 << 1080.0 << QStringLiteral("Actual screen resolution: 1920.0 x 1080.0")
        << standard;
    QTest::newRow("one pixel wider is large")
        << 1921.0 << 1080.0 << QStringLiteral("Actual screen resolution: 1921.0 x 1080.0") << large;
    // The width of 1080 is well under 1920, so it is the height, 1920 against 1080, that makes
    // this large: passing the limit in one dimension is enough.
    QTest::newRow("portrait full HD is large")
        << 1080.0 << 1920.0 << QStringLiteral("Actual screen resolution: 1080.0 x 1920.0") << large;
    // The standard window of 1280 x 720 is wider than this screen and is still expected unchanged.
    QTest::newRow("small screen is not clamped")
        << 1024.0 << 768.0 << QStringLiteral("Actual screen resolution: 1024.0 x 768.0")
        << standard;
    // A metric of zero does not stop startup: it is printed with its decimal and the standard size
    // is used.
    QTest::newRow("missing metric prints 0.0")
        << 0.0 << 900.0 << QStringLiteral("Actual screen resolution: 0.0 x 900.0") << standard;
  }

  void shouldSizeTheWindowBeforeCreatingThePage() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QString, line);
    QFETCH(QSize, window);

    ConsoleCapture console;
    SizeRecordingLayer sockets;
    NeverOpener opener;
    {
      // The enclosing block ends the discoverer's life while the capture is still recording, so
      // the line printed on closing can be checked after it.
      vostrel::Discoverer discoverer = vostrel::startDiscoverer(
          [&] {
            return ScreenResolution{width, height};
          },
          sockets, opener);

      // value() gives an empty string for a missing line, so short output fails the comparison
      // instead of reading past the end.
      QCOMPARE(console.lines.value(0), line);
      QCOMPARE(console.lines.value(1), QStringLiteral("Socket bound to port 30303"));
      QCOMPARE(sockets.sizeAtBind, window);
      QCOMPARE(discoverer.window->size(), window);
      QCOMPARE(discoverer.window->windowTitle(), QStringLiteral("Vostrel Network Discoverer"));
      QVERIFY(discoverer.window->isVisible());
      QVERIFY(qobject_cast<vostrel::DiscoverPage *>(discoverer.window->centralWidget()));
    }
    // The window going away disposes of the page, and with it the socket.
    QCOMPARE(console.lines.last(), QStringLiteral("Socket closed."));
  }

  void shouldShowNothingWhenAStartupStepFails() {
    ConsoleCapture console;
    FakeSocketLayer sockets;
    NeverOpener opener;
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        (void)vostrel::startDiscoverer(
            []() -> ScreenResolution { throw std::runtime_error("Could not open user32.dll"); },
            sockets, opener));
    // The resolution is the first thing needed, so when reading it throws, no port was requested,
    // no window is left over and not even the resolution line was printed.
    QVERIFY(sockets.bindRequests.empty());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(console.lines.isEmpty());
  }

  // The page's caption is the window's, and screen readers read it as the window's name; no
  // application display name is set, as the window system would add it to the counted caption.
  void shouldCaptionTheWindowWithWhatThePageFound() {
    ConsoleCapture console;
    FakeSocketLayer sockets;
    NeverOpener opener;
    const vostrel::Discoverer discoverer = vostrel::startDiscoverer(
        [] {
          return ScreenResolution{1920.0, 1080.0};
        },
        sockets, opener);
    auto *page = qobject_cast<vostrel::DiscoverPage *>(discoverer.window->centralWidget());
    QVERIFY(page != nullptr);

    QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("refreshButton")), Qt::LeftButton);
    // The answers differ in host name and MAC address, so they make two rows and the caption
    // counts 2 devices.
    for (const char *answer : {"dev-0 02:1A:2B:00:00:00 rev1", "dev-1 02:1A:2B:00:00:01 rev1"}) {
      sockets.lastSocket()->deliver(answer);
    }

    const QString caption = QStringLiteral("Vostrel Network Discoverer \u2014 2 devices");
    // Keeps the event loop turning until the caption matches or time runs out, so a caption that
    // is updated with a delay passes too.
    QTRY_COMPARE(discoverer.window->windowTitle(), caption);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(discoverer.window.get());
    QVERIFY(window != nullptr);
    QCOMPARE(window->text(QAccessible::Name), caption);
    QVERIFY(QGuiApplication::applicationDisplayName() !=
            QStringLiteral("Vostrel Network Discoverer"));
  }

  // The desktop matches the window with its installed entry (and so its icon) by this name.
  void shouldNameAnInstalledDesktopEntryAndShowTheLogoAsItsIcon() {
    ConsoleCapture console;
    FakeSocketLayer sockets;
    NeverOpener opener;
    const vostrel::Discoverer discoverer = vostrel::startDiscoverer(
        [] {
          return ScreenResolution{1920.0, 1080.0};
        },
        sockets, opener);

    const QString entry =
        QStringLiteral(VOSTREL_DATA_DIR "/%1.desktop").arg(QGuiApplication::desktopFileName());
    QVERIFY2(QFile::exists(entry), qPrintable(entry));
    const QIcon icon = discoverer.window->windowIcon();
    // QIcon may return a pixmap smaller than requested but does not scale one up, so an exact
    // match at 128 needs an image at least that large.
    for (const int size : {16, 32, 64, 128}) {
      QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    }
  }

  void shouldReportTheRealPrimaryScreenAsWholeNumbers() {
    const ScreenResolution screen = vostrel::getScreenResolution();
    QVERIFY(screen.width > 0 && screen.height > 0);
    // A number equals its floor only if it has no fraction: 1536.5 would be compared with 1536.0
    // and fail.
    QCOMPARE(screen.width, std::floor(screen.width));
    QCOMPARE(screen.height, std::floor(screen.height));
  }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
