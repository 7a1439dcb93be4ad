#include "ui/xdg_url_opener.hpp"

#include "discovery/unhandled_error.hpp"
#include "ui/device_url.hpp"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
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
std::optional<XdgUrlOpener::Launch> browserLaunch(const QString &url) {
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
    return XdgUrlOpener::Launch{program, words};
  }
  return std::nullopt;
}

std::optional<XdgUrlOpener::Launch> desktopLaunch(const QString &handlerId, const QString &url) {
  if (!desktopFileExists(handlerId)) {
    return std::nullopt;
  }
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (xdgOpen.isEmpty()) {
    return std::nullopt;
  }
  return XdgUrlOpener::Launch{xdgOpen, {url}};
}

} // namespace

XdgUrlOpener::XdgUrlOpener(QObject *parent) : QObject(parent) {}

XdgUrlOpener::~XdgUrlOpener() {
  // Probes still running are stopped here rather than left to QProcess's destructor warning.
  const QList<QProcess *> probes = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
  for (QProcess *probe : probes) {
    probe->disconnect(this);
    probe->kill();
    probe->waitForFinished(1000);
  }
}

void XdgUrlOpener::canOpen(const QUrl &url, QObject &context, Done done) {
  findLauncher(urlText(url), [context = QPointer<QObject>(&context),
                              done = std::move(done)](std::optional<Launch> launch) mutable {
    answerOnUiThread(context, std::move(done), OpenerAnswer{launch.has_value(), {}});
  });
}

void XdgUrlOpener::open(const QUrl &url, QObject &context, Done done) {
  findLauncher(urlText(url), [context = QPointer<QObject>(&context),
                              done = std::move(done)](std::optional<Launch> launch) mutable {
    bool handedOver = false;
    if (launch) {
      // Detached, so that the browser outlives this program; its chatter stays off our console.
      QProcess process;
      process.setProgram(launch->program);
      process.setArguments(launch->arguments);
      process.setStandardOutputFile(QProcess::nullDevice());
      process.setStandardErrorFile(QProcess::nullDevice());
      handedOver = process.startDetached();
    }
    answerOnUiThread(context, std::move(done), OpenerAnswer{handedOver, {}});
  });
}

void XdgUrlOpener::findLauncher(const QString &url, Found found) {
  if (!hasDisplay()) {
    QMetaObject::invokeMethod(
        this, [url, found = std::move(found)] { guarded([&] { found(browserLaunch(url)); }); },
        Qt::QueuedConnection);
    return;
  }

  auto *probe = new QProcess(this);
  probe->setProgram(QStringLiteral("xdg-mime"));
  probe->setArguments({QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/http")});
  probe->setStandardErrorFile(QProcess::nullDevice());
  auto shared = std::make_shared<Found>(std::move(found));

  connect(probe, &QProcess::finished, this,
          [probe, url, shared](int exitCode, QProcess::ExitStatus status) {
            guarded([&] {
              probe->deleteLater();
              std::optional<Launch> launch;
              if (status == QProcess::NormalExit && exitCode == 0) {
                const QString handler =
                    QString::fromLocal8Bit(probe->readAllStandardOutput()).section(u'\n', 0, 0);
                launch = desktopLaunch(handler.trimmed(), url);
              }
              (*shared)(launch ? std::move(launch) : browserLaunch(url));
            });
          });
  connect(probe, &QProcess::errorOccurred, this,
          [probe, url, shared](QProcess::ProcessError error) {
            guarded([&] {
              // Only a failed start ends without `finished`; every other error is followed by it.
              if (error == QProcess::FailedToStart) {
                probe->deleteLater();
                (*shared)(browserLaunch(url));
              }
            });
          });
  QTimer::singleShot(kProbeTimeoutMs, probe, [probe] { guarded([probe] { probe->kill(); }); });
  probe->start();
}

std::unique_ptr<UrlOpener> createPlatformUrlOpener() {
  return std::make_unique<XdgUrlOpener>();
}

} // namespace vostrel
