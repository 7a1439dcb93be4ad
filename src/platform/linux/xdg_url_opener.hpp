// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "ui/url_opener.hpp"

#include <QObject>

namespace vostrel {

// The opener of freedesktop systems. A URL can be opened when the desktop names a default
// application for http URLs whose desktop file exists (opened through xdg-open), or else when
// $BROWSER names a program that exists (run directly). The desktop is asked once per canOpen,
// by a child process that the UI event loop watches; nothing here runs a shell or a thread of
// its own, and destroying the opener ends the questions still open instead of waiting for them.
class XdgUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &url, QObject &context, Done done) override;
  void open(const UrlLaunch &launch, QObject &context, Done done) override;

private:
  // Parent of the questions to the desktop still under way; they end with it.
  QObject probes_;
};

} // namespace vostrel
