// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/url_opener.hpp"
#include "platform/linux/xdg_url_opener.hpp"

#include "ui/device_url.hpp"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <optional>
#include <stdexcept>
#include <utility>

namespace vostrel {

namespace {

constexpr int kProbeTimeoutMs = 10'000;
// A killed child is gone at once; the bound only keeps a wedged kernel from holding the UI.
constexpr int kReapTimeoutMs = 1'000;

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

// One question to the desktop: which application opens http URLs. xdg-mime is a script that may
// take its time, so it runs as a child process whose end the UI event loop reports; the answer
// goes to `done` once, and not at all when `context` goes first.
class DesktopProbe final : public QObject {
public:
  DesktopProbe(const QUrl &url, QObject &context, UrlOpener::Done done, QObject &parent)
      : QObject(&parent), url_(url), context_(&context), done_(std::move(done)) {
    process_.setProgram(QStringLiteral("xdg-mime"));
    process_.setArguments({QStringLiteral("query"), QStringLiteral("default"),
                           QStringLiteral("x-scheme-handler/http")});
    process_.setStandardErrorFile(QProcess::nullDevice());
    connect(&process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
              std::optional<QString> handler;
              if (status == QProcess::NormalExit && exitCode == 0) {
                handler = QString::fromLocal8Bit(process_.readAllStandardOutput())
                              .section(u'\n', 0, 0)
                              .trimmed();
              }
              answer(handler);
            });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) {
        answer(std::nullopt);
      }
    });
    // Too slow a desktop gives no answer; the click still ends, through $BROWSER or the report.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { answer(std::nullopt); });
    // Nobody is left to answer: the question ends with the page that asked it.
    connect(&context, &QObject::destroyed, this, [this] { end(); });
    deadline_.start(kProbeTimeoutMs);
    process_.start();
  }

  ~DesktopProbe() override {
    if (process_.state() != QProcess::NotRunning) {
      // Killed, not waited for: the wait below is only the kernel reaping a killed child.
      QObject::disconnect(&process_, nullptr, this, nullptr);
      process_.kill();
      process_.waitForFinished(kReapTimeoutMs);
    }
  }

  DesktopProbe(const DesktopProbe &) = delete;
  DesktopProbe &operator=(const DesktopProbe &) = delete;

private:
  // `handler`: the desktop file the desktop named, or nothing when it gave no answer.
  void answer(const std::optional<QString> &handler) {
    if (context_.isNull() || !done_) {
      end();
      return;
    }
    std::optional<UrlLaunch> launch;
    if (handler) {
      launch = desktopLaunch(*handler, url_);
    }
    if (!launch) {
      launch = browserLaunch(url_);
    }
    const bool found = launch.has_value();
    answerLater(*context_, std::exchange(done_, {}), OpenerAnswer{found, {}, std::move(launch)});
    end();
  }

  void end() {
    done_ = {};
    deadline_.stop();
    deleteLater();
  }

  QUrl url_;
  QPointer<QObject> context_;
  UrlOpener::Done done_;
  QProcess process_;
  QTimer deadline_;
};

} // namespace

void XdgUrlOpener::canOpen(const QUrl &url, QObject &context, Done done) {
  // xdg-open consults the desktop only when there is a display; without one, only $BROWSER.
  if (!hasDisplay()) {
    std::optional<UrlLaunch> launch = browserLaunch(url);
    const bool found = launch.has_value();
    answerLater(context, std::move(done), OpenerAnswer{found, {}, std::move(launch)});
    return;
  }
  new DesktopProbe(url, context, std::move(done), probes_);
}

void XdgUrlOpener::open(const UrlLaunch &launch, QObject &context, Done done) {
  // Detached, so that the browser outlives this program; its chatter stays off our console.
  // Starting it returns once the program runs, without waiting for what it does.
  QProcess process;
  process.setProgram(launch.program);
  process.setArguments(launch.arguments);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  OpenerAnswer answer;
  answer.value = !launch.program.isEmpty() && process.startDetached();
  if (!answer.value) {
    // The handler that canOpen found cannot be started (removed or broken since): as for no
    // handler at all, the user learns that the page could not be launched.
    answer.error = std::make_exception_ptr(
        std::runtime_error("Could not launch " + urlText(launch.url).toStdString()));
  }
  answerLater(context, std::move(done), std::move(answer));
}

std::unique_ptr<UrlOpener> createPlatformUrlOpener() {
  return std::make_unique<XdgUrlOpener>();
}

} // namespace vostrel
