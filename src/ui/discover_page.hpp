#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

class QLabel;

namespace vostrel {

class DeviceTableModel;
class DeviceTableView;
class DiscoverPageState;
class OutlinedField;
class RaisedButton;
class SocketLayer;
class TableArea;
class TickBox;
class LogoBanner;
class UrlOpener;

// The application's one page: the logo, the port field, the "Upload Webpages" tick box, the
// "Refresh" button and the device table. It owns the page state (whose creation starts the
// bind) and turns the user's actions into the state's operations; `opener` must outlive it.
class DiscoverPage : public QWidget {
  Q_OBJECT
public:
  DiscoverPage(SocketLayer &layer, UrlOpener &opener, QWidget *parent = nullptr);
  ~DiscoverPage() override;

  [[nodiscard]] DiscoverPageState &state() const { return *state_; }

  // A click on a device's row: opens its page, or its upload page when "Upload Webpages" is
  // ticked at this moment. Returns before anything is opened; throws UrlParseError when the
  // address does not make a URI.
  void handleRowClick(const QString &ipAddress);
  // Asks the opener whether it can open `url`, then opens it; returns at once. The refusal,
  // "Could not launch <url>", and the opener's own failures go to the unhandled-error report.
  void launchUrl(const QUrl &url);

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Created first and destroyed last: every widget of the page lives in `body_`, declared after
  // it, so nothing that reads the state outlives it.
  std::unique_ptr<DiscoverPageState> state_;
  QWidget body_;
  UrlOpener &opener_;
  LogoBanner *logoBanner_;
  OutlinedField *portField_;
  TickBox *uploadWebpagesBox_;
  QLabel *uploadWebpagesLabel_;
  RaisedButton *refreshButton_;
  DeviceTableModel *model_;
  DeviceTableView *table_;
  TableArea *tableArea_;
  bool shown_ = false;
};

} // namespace vostrel
