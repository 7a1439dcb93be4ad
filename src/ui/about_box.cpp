// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/about_box.hpp"

#include "ui/window_caption.hpp"

#include <QIcon>
#include <QMessageBox>
#include <QWindow>

namespace vostrel {

namespace {

// Builds the About box as one HTML string in a message box and returns it for the caller to show.
// The two small helpers turn plain command text into escaped markup, and the box's text takes
// their results as finished HTML, while the title and version are escaped where they are inserted.
constexpr int kLogoSize = 64;

// Escapes before wrapping, so a command holding < or & shows literally; callers must not escape
// the result again.
QString code(const char *command) {
  return QStringLiteral("<code>%1</code>").arg(QString::fromLatin1(command).toHtmlEscaped());
}

// A command on a line of its own that never wraps: the box would otherwise break it at a hyphen,
// inside an option, and a reader would copy half of it.
QString commandLine(const char *command) {
  return QStringLiteral("<p style='white-space:pre; margin-top:0; margin-bottom:0'>%1</p>")
      .arg(code(command));
}

} // namespace

QString applicationVersion() {
  // VOSTREL_VERSION has to be a string literal, since QStringLiteral works on it at compile time.
  return QStringLiteral(VOSTREL_VERSION);
}

QMessageBox *createAboutBox(QWidget *parent) {
  const QString title = applicationTitle();
  auto *box = new QMessageBox(parent);
  box->setObjectName(QStringLiteral("aboutBox"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(QStringLiteral("About %1").arg(title));
  // The logo's size is in logical pixels: at a ratio of 2, 64 asks for a 128-pixel image, which
  // keeps it sharp. Without a parent the ratio is 1.
  const qreal ratio = parent != nullptr ? parent->devicePixelRatioF() : 1.0;
  box->setIconPixmap(
      QIcon(QStringLiteral(":/assets/images/logo.png")).pixmap(QSize(kLogoSize, kLogoSize), ratio));
  box->setTextFormat(Qt::RichText);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // One arg() call fills all five places in a single pass, so a "%2" inside the title would stay
  // as text; chained calls would replace it.
  box->setText(
      QStringLiteral("<h3>%1</h3>"
                     "<p>Version %2</p>"
                     "<p>Finds the devices on the local network that answer a UDP discovery "
                     "request, lists them, and opens their web pages in the browser.</p>"
                     "<p>Released under the MIT licence.</p>"
                     "<p><b>No device answers?</b></p>"
                     "<ul>"
                     "<li>Check the cable: the device is powered and plugged in, and its link "
                     "light is on.</li>"
                     "<li>Check the port: the devices must listen on the port in the Enter Port "
                     "field (30303 unless they were set up otherwise).</li>"
                     "<li>Let the answers through the firewall.<p style='margin-top:6px; "
                     "margin-bottom:0'>With firewalld:</p>%3"
                     "<p style='margin-top:6px; margin-bottom:0'>With ufw:</p>%4</li>"
                     "</ul>"
                     "<p><b>A click opens no page?</b></p>"
                     "<p>The page opens in the default web browser. Install a browser, or set one "
                     "as the default for http links in the system's settings.</p>"
                     "<p>More in %5.</p>")
          .arg(title.toHtmlEscaped(), applicationVersion().toHtmlEscaped(),
               commandLine(kFirewalldCommands[0]) + commandLine(kFirewalldCommands[1]),
               commandLine(kUfwCommand), code("man vostrel-discoverer")));
  box->setStandardButtons(QMessageBox::Close);
  // Comes after the buttons are set, because the escape button must already be in the box.
  box->setEscapeButton(QMessageBox::Close);
  return box;
}

} // namespace vostrel
