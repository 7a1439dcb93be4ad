#include "ui/xdg_url_opener.hpp"

#include "ui/device_url.hpp"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <optional>
#include <utility>

namespace vostrel {

namespace {

constexpr int kProbeTimeoutMs = 10'000;

// xdg-open consults the desktop's URL handlers only when there is a display to show them on.
bool hasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A desktop file ID may stand for a file in a subdirectory: "vendor-app.desktop" can be
// "applications/vendor/app.desktop" (the first dash only, as xdg-open looks it up).
bool desktopFileExists(const QString &id) {
  if (!id.endsWith(QStringLiteral(".desktop")) || id.contains(u'/') || id.startsWith(u'.')) {
    return false;
  }
  QStringList candidates{id};
  if (const qsizetype dash = id.indexOf(u'-'); dash > 0) {
    candidates.append(id.left(dash) + u'/' + id.mid(dash + 1));
  }
  for (const QString &candidate : std::as_const(candidates)) {
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("applications/") + candidate);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
      return true;
    }
  }
  return false;
}

// $BROWSER: a colon-separated list of commands; "%s" marks where the URL goes, else it is
// appended. The first command whose program exists is the one used.
std::optional<UrlLaunch> browserLaunch(const QUrl &target) {
  const QString url = urlText(target);
  const QStringList commands = qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts);
  for (const QString &command : commands) {
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty()) {
      continue;
    }
    const QString name = words.takeFirst();
    // xdg-open would only come back to the same question.
    if (QFileInfo(name).fileName() == QStringLiteral("xdg-open")) {
      continue;
    }
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
      continue;
    }
    bool placed = false;
    for (QString &word : words) {
      if (word.contains(QStringLiteral("%s"))) {
        word.replace(QStringLiteral("%s"), url);
        placed = true;
      }
    }
    if (!placed) {
      words.append(url);
    }
    return UrlLaunch{target, program, words};
  }
  return std::nullopt;
}

std::optional<UrlLaunch> desktopLaunch(const QString &handlerId, const QUrl &target) {
  if (!desktopFileExists(handlerId)) {
    return std::nullopt;
  }
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty()) {
    return std::nullopt;
  }
  return UrlLaunch{target, xdgOpen, {urlText(target)}};
}

// Asks the desktop, then $BROWSER, which program would open `url`. Runs off the UI thread: the
// desktop's answer comes from a script that may take its time.
std::optional<UrlLaunch> findLauncher(const QUrl &url) {
  if (hasDisplay()) {
    QProcess probe;
    probe.setProgram(QStringLiteral("xdg-mime"));
    probe.setArguments({QStringLiteral("query"), QStringLiteral("default"),
                        QStringLiteral("x-scheme-handler/http")});
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start();
    if (!probe.waitForFinished(kProbeTimeoutMs)) {
      // Not started, or too slow: the desktop gives no answer.
      probe.kill();
      probe.waitForFinished();
    } else if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
      const QString handler =
          QString::fromLocal8Bit(probe.readAllStandardOutput()).section(u'\n', 0, 0);
      if (auto launch = desktopLaunch(handler.trimmed(), url)) {
        return launch;
      }
    }
  }
  return browserLaunch(url);
}

} // namespace

void XdgUrlOpener::canOpen(const QUrl &url, QObject &context, Done done) {
  runInBackground(context, std::move(done), [url] {
    std::optional<UrlLaunch> launch = findLauncher(url);
    const bool found = launch.has_value();
    return OpenerAnswer{found, {}, std::move(launch)};
  });
}

void XdgUrlOpener::open(const UrlLaunch &launch, QObject &context, Done done) {
  runInBackground(context, std::move(done), [launch] {
    // Detached, so that the browser outlives this program; its chatter stays off our console.
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return OpenerAnswer{!launch.program.isEmpty() && process.startDetached(), {}, {}};
  });
}

std::unique_ptr<UrlOpener> createPlatformUrlOpener() {
  return std::make_unique<XdgUrlOpener>();
}

} // namespace vostrel
