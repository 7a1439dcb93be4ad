#include "ui/discover_page.hpp"

#include "discovery/discover_page_state.hpp"
#include "discovery/unhandled_error.hpp"
#include "ui/device_table_model.hpp"
#include "ui/device_table_view.hpp"
#include "ui/device_url.hpp"
#include "ui/logo_banner.hpp"
#include "ui/outlined_field.hpp"
#include "ui/raised_button.hpp"
#include "ui/table_area.hpp"
#include "ui/theme.hpp"
#include "ui/tick_box.hpp"
#include "ui/url_opener.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>

namespace vostrel {

namespace {

constexpr int kControlMargin = 10;
constexpr int kControlGap = 10;
constexpr int kPortFieldWidth = 95;
constexpr int kPortFieldHeight = 40;

} // namespace

DiscoverPage::DiscoverPage(SocketLayer &layer, UrlOpener &opener, QWidget *parent)
    : QWidget(parent), state_(std::make_unique<DiscoverPageState>(layer)), body_(this),
      opener_(opener), logoBanner_(new LogoBanner(this)),
      portField_(new OutlinedField(QStringLiteral("Enter Port"), this)),
      uploadWebpagesBox_(new TickBox(this)),
      uploadWebpagesLabel_(new QLabel(QStringLiteral("Upload Webpages"), this)),
      refreshButton_(new RaisedButton(QStringLiteral("Refresh"), this)),
      model_(new DeviceTableModel(*state_, &body_)), table_(new DeviceTableView(model_, this)),
      tableArea_(new TableArea(table_, this)) {
  setObjectName(QStringLiteral("discoverPage"));
  logoBanner_->setObjectName(QStringLiteral("logoBanner"));
  portField_->setObjectName(QStringLiteral("portField"));
  uploadWebpagesBox_->setObjectName(QStringLiteral("uploadWebpagesBox"));
  uploadWebpagesLabel_->setObjectName(QStringLiteral("uploadWebpagesLabel"));
  refreshButton_->setObjectName(QStringLiteral("refreshButton"));
  table_->setObjectName(QStringLiteral("deviceTable"));
  tableArea_->setObjectName(QStringLiteral("tableArea"));

  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, theme::kPage);
  colours.setColor(QPalette::WindowText, theme::kText);
  setPalette(colours);
  // Clicking the empty page takes the focus (and the accent outline) off the port field.
  setFocusPolicy(Qt::ClickFocus);

  portField_->setFixedSize(kPortFieldWidth, kPortFieldHeight);
  portField_->lineEdit()->setInputMethodHints(Qt::ImhPreferNumbers);
  portField_->setText(state_->portInput());
  uploadWebpagesBox_->setChecked(state_->uploadWebpages());
  uploadWebpagesBox_->setAccessibleName(QStringLiteral("Upload Webpages"));
  uploadWebpagesLabel_->setTextFormat(Qt::PlainText);
  refreshButton_->setAccessibleName(QStringLiteral("Refresh"));
  table_->setAccessibleName(QStringLiteral("Devices"));
  table_->setAccessibleDescription(
      QStringLiteral("Columns: IP Address, Host Name, MAC Address, Other Info"));

  auto *controls = new QHBoxLayout;
  controls->setContentsMargins(kControlMargin, kControlMargin, kControlMargin, kControlMargin);
  controls->setSpacing(0);
  controls->addStretch();
  controls->addWidget(portField_);
  controls->addSpacing(kControlGap);
  controls->addWidget(uploadWebpagesBox_);
  controls->addWidget(uploadWebpagesLabel_);
  controls->addSpacing(kControlGap);
  controls->addWidget(refreshButton_);
  controls->addStretch();

  // Adding the widgets to the body's layout makes them the body's children.
  auto *page = new QVBoxLayout(&body_);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(logoBanner_);
  page->addLayout(controls);
  page->addWidget(tableArea_);
  page->addStretch();
  auto *whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->addWidget(&body_);

  connect(portField_, &OutlinedField::textEdited, this,
          [this](const QString &text) { guarded([&] { state_->setPortInput(text); }); });
  connect(portField_, &OutlinedField::returnPressed, this, [this] {
    guarded([&] {
      state_->changePort();
      state_->resendDiscoveryMessage();
    });
  });
  connect(uploadWebpagesBox_, &QAbstractButton::clicked, this,
          [this](bool checked) { guarded([&] { state_->setUploadWebpages(checked); }); });
  connect(state_.get(), &DiscoverPageState::uploadWebpagesChanged, this,
          [this](bool value) { guarded([&] { uploadWebpagesBox_->setChecked(value); }); });
  connect(refreshButton_, &QAbstractButton::clicked, this,
          [this] { guarded([&] { state_->resendDiscoveryMessage(); }); });
  connect(table_, &DeviceTableView::rowClicked, this,
          [this](int row) { guarded([&] { handleRowClick(model_->text(row, 0)); }); });
}

DiscoverPage::~DiscoverPage() = default;

void DiscoverPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // The page starts with the focus, so the port field starts with its quiet grey outline.
    setFocus(Qt::OtherFocusReason);
  }
}

void DiscoverPage::handleRowClick(const QString &ipAddress) {
  const bool uploadPage = state_->uploadWebpages();
  launchUrl(deviceUrl(ipAddress, uploadPage));
}

void DiscoverPage::launchUrl(const QUrl &url) {
  opener_.canOpen(url, *this, [this, url](OpenerAnswer answer) {
    guarded([&] {
      if (answer.error) {
        std::rethrow_exception(answer.error);
      }
      if (!answer.value || !answer.launch) {
        throw std::runtime_error("Could not launch " + urlText(url).toStdString());
      }
      // Only the can-open answer counts; whatever the open reports is left alone.
      opener_.open(*answer.launch, *this, [](const OpenerAnswer &opened) {
        guarded([&] {
          if (opened.error) {
            std::rethrow_exception(opened.error);
          }
        });
      });
    });
  });
}

} // namespace vostrel
