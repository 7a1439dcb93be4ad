// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace vostrel {

// The version of the build, as CMake's project() gives it; vostrel-scan --version prints the same.
[[nodiscard]] QString applicationVersion();

// The firewall commands that let the devices' answers in, as the README and the manual give them.
inline constexpr char kFirewalldCommand[] =
    "sudo firewall-cmd --permanent --add-service=vostrel-discoverer && sudo firewall-cmd --reload";
inline constexpr char kUfwCommand[] = "sudo ufw allow vostrel-discoverer";

// The About box: the logo, the version, what the tool does, its licence, and what to check when
// no device answers. A stock message box, so the desktop's style draws it rather than the page's;
// its text can be selected, so the commands can be copied; Escape closes it. It is not shown
// and deletes itself when closed.
[[nodiscard]] QMessageBox *createAboutBox(QWidget *parent);

} // namespace vostrel
