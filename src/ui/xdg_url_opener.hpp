#pragma once

#include "ui/url_opener.hpp"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vostrel {

// The opener of freedesktop systems. A URL can be opened when the desktop names a default
// application for http URLs whose desktop file exists (opened through xdg-open), or else when
// $BROWSER names a program that exists (run directly). Nothing here runs a shell or blocks.
class XdgUrlOpener final : public QObject, public UrlOpener {
  Q_OBJECT
public:
  // A program and its arguments, the URL already placed among them as one argument.
  struct Launch {
    QString program;
    QStringList arguments;
  };

  explicit XdgUrlOpener(QObject *parent = nullptr);
  ~XdgUrlOpener() override;

  void canOpen(const QUrl &url, QObject &context, Done done) override;
  void open(const QUrl &url, QObject &context, Done done) override;

private:
  using Found = std::function<void(std::optional<Launch> launch)>;
  // Asks the desktop, then $BROWSER, which program would open `url`; `found` runs later.
  void findLauncher(const QString &url, Found found);
};

} // namespace vostrel
