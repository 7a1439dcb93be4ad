// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/xdg_url_opener.hpp"
#include "ui/device_url.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

  // Puts an xdg-mime first on PATH that logs "start" and its process id, then waits until the
  // test writes the desktop's answer into the FIFO `answer`, and logs "end" before it prints it.
  // xdg-open asks xdg-mime too, for itself, when it opens the URL: those go to the real one.
  bool fakeXdgMime() const {
    const QString real = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString bin = path(QStringLiteral("bin"));
    const QByteArray log = "'" + path(QStringLiteral("xdg-mime.log")).toLocal8Bit() + "'";
    const QByteArray body = "#!/bin/sh\n"
                            "if [ \"$(cat /proc/$PPID/comm)\" = xdg-open ]; then exec '" +
                            real.toLocal8Bit() + "' \"$@\"; fi\necho \"start $$\" >> " + log +
                            "\nanswer=$(cat '" + fifo().toLocal8Bit() + "')\necho end >> " + log +
                            "\nprintf '%s\\n' \"$answer\"\n";
    const QString script = bin + QStringLiteral("/xdg-mime");
    if (real.isEmpty() || !QDir().mkpath(bin) || !writeFile(script, body) ||
        !QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        ::mkfifo(QFile::encodeName(fifo()).constData(), 0600) != 0) {
      return false;
    }
    qputenv("PATH", (bin + u':').toLocal8Bit() + qgetenv("PATH"));
    return true;
  }

  QString fifo() const { return path(QStringLiteral("answer")); }

  // Gives the fake xdg-mime its answer once it waits for one, within `patience`; false when none
  // waited. Plain calls only, so that a thread of the test may answer too.
  bool answerProbe(const QByteArray &answer,
                   std::chrono::milliseconds patience = std::chrono::seconds(20)) const {
    const QByteArray name = QFile::encodeName(fifo());
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int fd = -1;
    // Opening a FIFO without a reader fails at once, so this waits for the reader.
    while ((fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK)) < 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool written = ::write(fd, answer.constData(), static_cast<std::size_t>(answer.size())) ==
                         static_cast<ssize_t>(answer.size());
    ::close(fd);
    return written;
  }

  // The process id the fake xdg-mime logged, once it has started.
  pid_t probePid() const {
    const QStringList lines = log(QStringLiteral("xdg-mime.log"));
    return lines.isEmpty() ? 0 : lines.constFirst().section(u' ', 1).toInt();
  }

  // Should a probe's end wait for the desktop after all, the desktop answers once this deadline
  // has passed: the log then shows that answer, instead of the test hanging.
  class Watchdog {
  public:
    explicit Watchdog(const TestXdgUrlOpener &test)
        : thread_([this, &test] {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
              lock.unlock();
              static_cast<void>(test.answerProbe("recorder.desktop\n", std::chrono::seconds(1)));
            }
          }) {}
    ~Watchdog() {
      {
        const std::lock_guard lock(mutex_);
        done_ = true;
      }
      ended_.notify_one();
      thread_.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
  };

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

  void cleanup() {
    // A probe killed while it waited leaves its reader of the FIFO behind; let it end.
    if (QFileInfo(fifo()).exists()) {
      if (const int fd = ::open(QFile::encodeName(fifo()).constData(), O_WRONLY | O_NONBLOCK);
          fd >= 0) {
        ::close(fd);
      }
    }
    dir_.reset();
  }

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
    QVERIFY(fakeXdgMime());
    XdgUrlOpener opener;
    QObject context;
    std::optional<OpenerAnswer> able;
    opener.canOpen(kDevicePage, context, [&](OpenerAnswer given) { able = given; });

    // The event loop runs while the desktop thinks; the answer waits for the desktop's.
    QTRY_VERIFY(probePid() != 0);
    QCoreApplication::processEvents();
    QVERIFY(!able.has_value());
    QVERIFY(answerProbe("recorder.desktop\n"));
    QTRY_VERIFY(able.has_value());
    QVERIFY(able->value);
    QVERIFY(able->launch.has_value());

    std::optional<OpenerAnswer> opened;
    opener.open(*able->launch, context, [&](OpenerAnswer given) { opened = given; });
    QTRY_VERIFY(opened.has_value());
    QVERIFY(opened->value);
    QTRY_COMPARE(log(QStringLiteral("handler.log")),
                 QStringList{QStringLiteral("1|http://192.168.1.20/mpfsupload")});
    QCOMPARE(log(QStringLiteral("xdg-mime.log")).size(), 2);
  }

  void shouldAnswerNoWhenTheDesktopNamesNothing() {
    QVERIFY(fakeXdgMime());
    XdgUrlOpener opener;
    QObject context;
    std::optional<OpenerAnswer> able;
    opener.canOpen(kDevicePage, context, [&](OpenerAnswer given) { able = given; });

    QVERIFY(answerProbe(""));
    QTRY_VERIFY(able.has_value());
    QVERIFY(!able->value);
    QVERIFY(!able->error);
  }

  // Whoever goes first while the desktop is being asked, the page or the opener (as when the
  // program quits), the question ends at once and nobody is answered.
  void shouldEndTheProbeWithoutAnsweringWhenItsAskerGoes_data() {
    QTest::addColumn<bool>("openerGoes");
    QTest::newRow("page destroyed") << false;
    QTest::newRow("opener destroyed") << true;
  }

  void shouldEndTheProbeWithoutAnsweringWhenItsAskerGoes() {
    QFETCH(bool, openerGoes);
    QVERIFY(installHandler());
    QVERIFY(fakeXdgMime());
    bool answered = false;
    // Held by the answer's handler: its last copy goes once the answer is delivered or dropped.
    const auto handler = std::make_shared<int>(0);
    auto opener = std::make_unique<XdgUrlOpener>();
    auto context = std::make_unique<QObject>();
    opener->canOpen(kDevicePage, *context,
                    [&answered, handler](const OpenerAnswer &) { answered = true; });
    QTRY_VERIFY(probePid() != 0);
    const pid_t pid = probePid();

    const Watchdog watchdog(*this);
    if (openerGoes) {
      opener.reset();
    } else {
      context.reset();
    }

    // The desktop's script was killed while it waited, and reaped.
    QTRY_VERIFY(::kill(pid, 0) != 0 && errno == ESRCH);
    QCOMPARE(log(QStringLiteral("xdg-mime.log")).size(), 1);
    QTRY_COMPARE(handler.use_count(), 1L);
    QCoreApplication::processEvents();
    QVERIFY(!answered);
    QVERIFY(log(QStringLiteral("handler.log")).isEmpty());
  }

  void shouldReportAHandlerThatCannotBeStarted() {
    const QString browser = recorder(QStringLiteral("browser"), QStringLiteral("browser.log"));
    qputenv("BROWSER", browser.toLocal8Bit());
    qunsetenv("DISPLAY");
    XdgUrlOpener opener;
    const std::optional<OpenerAnswer> able = canOpen(opener, kDevicePage);
    QVERIFY(able.has_value() && able->launch.has_value());

    // Gone between the question and the click's launch.
    QVERIFY(QFile::remove(browser));
    QObject context;
    std::optional<OpenerAnswer> opened;
    opener.open(*able->launch, context, [&](OpenerAnswer given) { opened = given; });
    QVERIFY(!opened.has_value());
    QTRY_VERIFY(opened.has_value());
    QVERIFY(!opened->value);
    QVERIFY(opened->error);
    try {
      std::rethrow_exception(opened->error);
    } catch (const std::exception &error) {
      QCOMPARE(QString::fromUtf8(error.what()),
               QStringLiteral("Could not launch http://192.168.1.20/mpfsupload"));
    }
  }
};

QTEST_GUILESS_MAIN(TestXdgUrlOpener)
#include "tst_xdg_url_opener.moc"
