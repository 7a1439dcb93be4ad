#pragma once

#include "ui/url_opener.hpp"

namespace vostrel {

// The opener of freedesktop systems. A URL can be opened when the desktop names a default
// application for http URLs whose desktop file exists (opened through xdg-open), or else when
// $BROWSER names a program that exists (run directly). The desktop is asked once per canOpen,
// off the UI thread; nothing here runs a shell, blocks or waits at destruction.
class XdgUrlOpener final : public UrlOpener {
public:
  void canOpen(const QUrl &url, QObject &context, Done done) override;
  void open(const UrlLaunch &launch, QObject &context, Done done) override;
};

} // namespace vostrel
