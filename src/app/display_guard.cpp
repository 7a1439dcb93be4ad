// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "app/display_guard.hpp"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vostrel {

namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

// One guard at a time, on the thread that creates the application object.
const char *guardedProgram = nullptr;
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

[[nodiscard]] bool isSet(const char *name) {
  return !qEnvironmentVariableIsEmpty(name);
}

// The reason in a few words: the missing variables when neither display is named, otherwise the
// first thing Qt said (such as "could not connect to display :5").
[[nodiscard]] QString reason() {
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
    return QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  for (const HeldMessage &message : heldMessages) {
    if (message.type != QtDebugMsg && message.type != QtInfoMsg) {
      return message.text;
    }
  }
  return QStringLiteral("no Qt platform plugin could be started");
}

void holdOrFail(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (type != QtFatalMsg) {
    heldMessages.push_back({type, QByteArray(context.category), text});
    return;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%s: cannot show the window, because there is no usable display (%s).\n",
               guardedProgram, qUtf8Printable(reason()));
  std::fflush(stderr);
  // Nothing is open yet, and the half-made application object must not be destroyed.
  std::_Exit(1);
}

} // namespace

DisplayGuard::DisplayGuard(const char *programName) {
  guardedProgram = programName;
  heldMessages.clear();
  previousHandler = qInstallMessageHandler(holdOrFail);
}

DisplayGuard::~DisplayGuard() {
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage &message : heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
  heldMessages.clear();
}

} // namespace vostrel
