#include "ui/device_url.hpp"
#include "ui/xdg_url_opener.hpp"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using vostrel::OpenerAnswer;
using vostrel::XdgUrlOpener;

namespace {

const QUrl kDevicePage(QStringLiteral("http://192.168.1.20/mpfsupload"));

// Everything the desktop's URL handling reads, pointed into one temporary directory.
const char *const kDesktopVariables[] = {"XDG_DATA_HOME",
                                         "XDG_CONFIG_HOME",
                                         "XDG_DATA_DIRS",
                                         "XDG_CONFIG_DIRS",
                                         "XDG_CURRENT_DESKTOP",
                                         "XDG_SESSION_DESKTOP",
                                         "XDG_MENU_PREFIX",
                                         "DESKTOP_SESSION",
                                         "KDE_FULL_SESSION",
                                         "GNOME_DESKTOP_SESSION_ID",
                                         "MATE_DESKTOP_SESSION_ID",
                                         "DBUS_SESSION_BUS_ADDRESS",
                                         "DISPLAY",
                                         "WAYLAND_DISPLAY",
                                         "BROWSER"};

bool writeFile(const QString &path, const QByteArray &content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestXdgUrlOpener : public QObject {
  Q_OBJECT

private:
  QString path(const QString &name) const { return dir_->filePath(name); }

  // A program that appends its argument count and its first argument to `log`.
  QString recorder(const QString &name, const QString &log) const {
    const QString script = path(name);
    const QByteArray body =
        "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + path(log).toLocal8Bit() + "'\n";
    if (!writeFile(script, body) ||
        !QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
      return {};
    }
    return script;
  }

  // The default http application: a desktop file whose Exec records the URL in handler.log.
  bool installHandler() const {
    const QString program = recorder(QStringLiteral("handler"), QStringLiteral("handler.log"));
    const QByteArray desktop =
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + program.toLocal8Bit() +
        " %u\nMimeType=x-scheme-handler/http;\n";
    return !program.isEmpty() &&
           writeFile(path(QStringLiteral("data/applications/recorder.desktop")), desktop) &&
           nameDefault(QStringLiteral("recorder.desktop"));
  }

  bool nameDefault(const QString &desktopId) const {
    return writeFile(path(QStringLiteral("config/mimeapps.list")),
                     "[Default Applications]\nx-scheme-handler/http=" + desktopId.toLocal8Bit() +
                         "\n");
  }

  QStringList log(const QString &name) const {
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) {
      return {};
    }
    return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  static std::optional<OpenerAnswer> canOpen(XdgUrlOpener &opener, const QUrl &url) {
    QObject context;
    std::optional<OpenerAnswer> answer;
    opener.canOpen(url, context, [&](OpenerAnswer given) { answer = given; });
    if (answer.has_value() || !QTest::qWaitFor([&] { return answer.has_value(); }, 20'000)) {
      return std::nullopt; // an answer inside the call, or none at all, are both faults
    }
    return answer;
  }

  // A click: asks whether `url` can be opened, then opens it the way the answer says.
  static std::optional<OpenerAnswer> open(XdgUrlOpener &opener, const QUrl &url) {
    const std::optional<OpenerAnswer> able = canOpen(opener, url);
    if (!able || !able->launch) {
      return std::nullopt;
    }
    QObject context;
    std::optional<OpenerAnswer> answer;
    opener.open(*able->launch, context, [&](OpenerAnswer given) { answer = given; });
    if (answer.has_value() || !QTest::qWaitFor([&] { return answer.has_value(); }, 20'000)) {
      return std::nullopt;
    }
    return answer;
  }

  // Puts an xdg-mime first on PATH that logs "start", runs `pause` and logs "end" before it
  // hands over to the real one, so a test sees how often and for how long the desktop is asked.
  // xdg-open asks it too, for itself, when it opens the URL: those questions are not logged.
  bool wrapXdgMime(const QByteArray &pause = "true") const {
    const QString real = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString bin = path(QStringLiteral("bin"));
    const QByteArray log = "'" + path(QStringLiteral("xdg-mime.log")).toLocal8Bit() + "'";
    const QByteArray body = "#!/bin/sh\n"
                            "if [ \"$(cat /proc/$PPID/comm)\" = xdg-open ]; then exec '" +
                            real.toLocal8Bit() + "' \"$@\"; fi\necho start >> " + log + "\n" +
                            pause + "\necho end >> " + log + "\nexec '" + real.toLocal8Bit() +
                            "' \"$@\"\n";
    const QString script = bin + QStringLiteral("/xdg-mime");
    if (real.isEmpty() || !QDir().mkpath(bin) || !writeFile(script, body) ||
        !QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
      return false;
    }
    qputenv("PATH", (bin + u':').toLocal8Bit() + qgetenv("PATH"));
    return true;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  const QByteArray path_ = qgetenv("PATH");

private Q_SLOTS:
  void init() {
    qputenv("PATH", path_);
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    for (const char *name : kDesktopVariables) {
      qunsetenv(name);
    }
    for (const char *sub : {"data/applications", "config", "system-data", "system-config"}) {
      QVERIFY(QDir(dir_->path()).mkpath(QString::fromLatin1(sub)));
    }
    qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", path(QStringLiteral("system-data")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", path(QStringLiteral("system-config")).toLocal8Bit());
    // No session bus to ask which desktop runs; the display only has to be named.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    qputenv("DISPLAY", ":vostrel-test");
  }

  void cleanup() { dir_.reset(); }

  void shouldOpenThroughTheDesktopsHttpHandler() {
    QVERIFY(installHandler());
    const QString browser = recorder(QStringLiteral("browser"), QStringLiteral("browser.log"));
    qputenv("BROWSER", browser.toLocal8Bit());
    XdgUrlOpener opener;

    const std::optional<OpenerAnswer> able = canOpen(opener, kDevicePage);
    QVERIFY(able.has_value());
    QVERIFY(able->value);
    QVERIFY(log(QStringLiteral("handler.log")).isEmpty());

    const std::optional<OpenerAnswer> opened = open(opener, kDevicePage);
    QVERIFY(opened.has_value());
    QVERIFY(opened->value);
    QTRY_COMPARE(log(QStringLiteral("handler.log")),
                 QStringList{QStringLiteral("1|http://192.168.1.20/mpfsupload")});
    QVERIFY(log(QStringLiteral("browser.log")).isEmpty());
  }

  void shouldHandTheUrlOverAsOneArgumentWithoutAShell() {
    QVERIFY(installHandler());
    XdgUrlOpener opener;
    const QUrl tricky(QStringLiteral("http://10.0.0.7/a;b$(id)&c'd%20*e"), QUrl::StrictMode);

    const std::optional<OpenerAnswer> opened = open(opener, tricky);
    QVERIFY(opened.has_value());
    QVERIFY(opened->value);

    QTRY_COMPARE(log(QStringLiteral("handler.log")),
                 QStringList{QStringLiteral("1|") + vostrel::urlText(tricky)});
  }

  void shouldFallBackToTheBrowserVariable_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("logged");

    QTest::newRow("URL appended to a plain command")
        << QString() << QStringLiteral("1|http://192.168.1.20/mpfsupload");
    QTest::newRow("URL put where %s stands")
        << QStringLiteral(" --url=%s") << QStringLiteral("1|--url=http://192.168.1.20/mpfsupload");
  }

  void shouldFallBackToTheBrowserVariable() {
    QFETCH(QString, arguments);
    QFETCH(QString, logged);

    const QString browser = recorder(QStringLiteral("browser"), QStringLiteral("browser.log"));
    qputenv("BROWSER",
            (QStringLiteral("no-such-browser-here:") + browser + arguments).toLocal8Bit());
    XdgUrlOpener opener;

    const std::optional<OpenerAnswer> able = canOpen(opener, kDevicePage);
    QVERIFY(able.has_value());
    QVERIFY(able->value);
    const std::optional<OpenerAnswer> opened = open(opener, kDevicePage);
    QVERIFY(opened.has_value());
    QVERIFY(opened->value);
    QTRY_COMPARE(log(QStringLiteral("browser.log")), QStringList{logged});
  }

  void shouldAnswerNoWhenNothingCanOpenHttp_data() {
    QTest::addColumn<QString>("defaultApplication");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<bool>("display");

    QTest::newRow("nothing configured") << QString() << QString() << true;
    QTest::newRow("default names a desktop file that does not exist")
        << QStringLiteral("gone.desktop") << QString() << true;
    QTest::newRow("BROWSER names programs that do not exist")
        << QString() << QStringLiteral("no-such-browser:/nonexistent/browser %s") << true;
    QTest::newRow("BROWSER names only xdg-open") << QString() << QStringLiteral("xdg-open") << true;
    QTest::newRow("desktop handler but no display to open it on")
        << QStringLiteral("recorder.desktop") << QString() << false;
  }

  void shouldAnswerNoWhenNothingCanOpenHttp() {
    QFETCH(QString, defaultApplication);
    QFETCH(QString, browser);
    QFETCH(bool, display);

    if (defaultApplication == QStringLiteral("recorder.desktop")) {
      QVERIFY(installHandler());
    } else if (!defaultApplication.isEmpty()) {
      QVERIFY(nameDefault(defaultApplication));
    }
    if (!browser.isEmpty()) {
      qputenv("BROWSER", browser.toLocal8Bit());
    }
    if (!display) {
      qunsetenv("DISPLAY");
    }
    XdgUrlOpener opener;

    const std::optional<OpenerAnswer> able = canOpen(opener, kDevicePage);
    QVERIFY(able.has_value());
    QVERIFY(!able->value);
    QVERIFY(!able->error);
    QVERIFY(!able->launch.has_value());
    QVERIFY(log(QStringLiteral("handler.log")).isEmpty());
  }

  void shouldAskTheDesktopOncePerClick() {
    QVERIFY(installHandler());
    QVERIFY(wrapXdgMime());
    XdgUrlOpener opener;

    const std::optional<OpenerAnswer> opened = open(opener, kDevicePage);
    QVERIFY(opened.has_value());
    QVERIFY(opened->value);

    QTRY_COMPARE(log(QStringLiteral("handler.log")),
                 QStringList{QStringLiteral("1|http://192.168.1.20/mpfsupload")});
    QCOMPARE(log(QStringLiteral("xdg-mime.log")),
             (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
  }

  void shouldNeitherWaitForASlowDesktopNorAnswerAClosedContext() {
    QVERIFY(installHandler());
    QVERIFY(wrapXdgMime("sleep 2"));
    bool answered = false;
    // Held by the answer's handler: its last copy goes once the answer is delivered or dropped.
    const auto handler = std::make_shared<int>(0);
    {
      XdgUrlOpener opener;
      QObject context;
      opener.canOpen(kDevicePage, context,
                     [&answered, handler](const OpenerAnswer &) { answered = true; });
      QTRY_COMPARE(log(QStringLiteral("xdg-mime.log")), QStringList{QStringLiteral("start")});
    }
    // The opener and the page are gone while the desktop is still being asked.
    QCOMPARE(log(QStringLiteral("xdg-mime.log")), QStringList{QStringLiteral("start")});

    QTRY_COMPARE_WITH_TIMEOUT(handler.use_count(), 1L, 20'000);
    QCoreApplication::processEvents();
    QVERIFY(!answered);
  }
};

QTEST_GUILESS_MAIN(TestXdgUrlOpener)
#include "tst_xdg_url_opener.moc"
