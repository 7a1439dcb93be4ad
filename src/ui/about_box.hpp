// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace vostrel {

// The version of the build, as CMake's project() gives it; vostrel-scan --version prints the same.
[[nodiscard]] QString applicationVersion();

// The firewall commands that let the devices' answers in, as the README and the manual give them:
// firewalld's two, run one after the other, and ufw's one.
inline constexpr const char *kFirewalldCommands[] = {
    "sudo firewall-cmd --permanent --add-service=vostrel-discoverer", "sudo firewall-cmd --reload"};
inline constexpr char kUfwCommand[] = "sudo ufw allow vostrel-discoverer";

// The About box: the logo, the version, what the tool does, its licence, what to check when no
// device answers and what to do when a click opens no page. A stock message box, so the desktop's
// style draws it rather than the page's; its text can be selected, so the commands can be copied;
// Escape closes it. It is not shown and deletes itself when closed.
[[nodiscard]] QMessageBox *createAboutBox(QWidget *parent);

} // namespace vostrel
