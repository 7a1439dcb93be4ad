// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/discover_page.hpp"

#include "discovery/device_origins.hpp"
#include "discovery/discover_page_state.hpp"
#include "discovery/unhandled_error.hpp"
#include "ui/about_box.hpp"
#include "ui/device_context_menu.hpp"
#include "ui/device_list_file.hpp"
#include "ui/device_table_model.hpp"
#include "ui/device_table_view.hpp"
#include "ui/device_url.hpp"
#include "ui/discoverer_style.hpp"
#include "ui/logo_banner.hpp"
#include "ui/outlined_field.hpp"
#include "ui/url_opener.hpp"
#include "ui/window_caption.hpp"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace vostrel {

namespace {

// The exported lists say which interface each device answered on, where the system named it.
InterfaceOfRow interfaceNames(const DiscoverPageState &state) {
  return [&state](std::size_t row) -> std::optional<Utf8Text> {
    if (const InterfaceDescription *answeredOn = state.origins().interfaceOf(row)) {
      if (!answeredOn->name.isEmpty()) {
        return interfaceNameText(answeredOn->name);
      }
    }
    return std::nullopt;
  };
}

constexpr int kControlMargin = 10;
constexpr int kControlGap = 10;
constexpr int kPortFieldWidth = 95;
constexpr int kPortFieldHeight = 40;
constexpr int kTableAreaHeight = 550;

const QString kCsvFilter = QStringLiteral("CSV (*.csv)");
const QString kJsonLinesFilter = QStringLiteral("JSON Lines (*.jsonl)");

ExportFormat formatOf(const QString &filter) {
  return filter == kJsonLinesFilter ? ExportFormat::JsonLines : ExportFormat::Csv;
}

QString suffixOf(ExportFormat format) {
  return format == ExportFormat::JsonLines ? QStringLiteral("jsonl") : QStringLiteral("csv");
}

} // namespace

DiscoverPage::DiscoverPage(SocketLayer &layer, UrlOpener &opener, QWidget *parent)
    : QWidget(parent), state_(std::make_unique<DiscoverPageState>(layer)), body_(this),
      opener_(opener), logoBanner_(new LogoBanner(this)),
      portField_(new OutlinedField(QStringLiteral("Enter Port"), this)),
      uploadWebpagesBox_(new QCheckBox(this)),
      uploadWebpagesLabel_(new QLabel(QStringLiteral("Upload Webpages"), this)),
      refreshButton_(new QPushButton(QStringLiteral("Refresh"), this)),
      model_(new DeviceTableModel(*state_, &body_)), table_(new DeviceTableView(model_, this)),
      tableArea_(new QFrame(this)), caption_(new WindowCaption(*model_, *state_, &body_)) {
  setObjectName(QStringLiteral("discoverPage"));
  logoBanner_->setObjectName(QStringLiteral("logoBanner"));
  portField_->setObjectName(QStringLiteral("portField"));
  uploadWebpagesBox_->setObjectName(QStringLiteral("uploadWebpagesBox"));
  uploadWebpagesLabel_->setObjectName(QStringLiteral("uploadWebpagesLabel"));
  refreshButton_->setObjectName(QStringLiteral("refreshButton"));
  table_->setObjectName(QStringLiteral("deviceTable"));
  tableArea_->setObjectName(QStringLiteral("tableArea"));

  setAutoFillBackground(true);
  // Clicking the empty page takes the focus (and the accent outline) off the port field.
  setFocusPolicy(Qt::ClickFocus);

  portField_->setFixedSize(kPortFieldWidth, kPortFieldHeight);
  portField_->lineEdit()->setInputMethodHints(Qt::ImhPreferNumbers);
  portField_->setText(state_->portInput());
  uploadWebpagesBox_->setChecked(state_->uploadWebpages());
  uploadWebpagesBox_->setAccessibleName(QStringLiteral("Upload Webpages"));
  uploadWebpagesLabel_->setTextFormat(Qt::PlainText);
  refreshButton_->setAccessibleName(QStringLiteral("Refresh"));
  refreshButton_->setAutoDefault(false);
  // The box and the button are reached with Tab; a click does not pull the focus away from the
  // port field.
  for (QWidget *control :
       {static_cast<QWidget *>(uploadWebpagesBox_), static_cast<QWidget *>(refreshButton_)}) {
    control->setFocusPolicy(Qt::TabFocus);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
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

  tableArea_->setFrameShape(QFrame::StyledPanel);
  tableArea_->setFixedHeight(kTableAreaHeight);
  tableArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto *area = new QVBoxLayout(tableArea_);
  area->setContentsMargins(0, 0, 0, 0);
  area->addWidget(table_);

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

  setTabOrder(portField_, uploadWebpagesBox_);
  setTabOrder(uploadWebpagesBox_, refreshButton_);
  setTabOrder(refreshButton_, table_);
  DiscovererStyle::shared().applyTo(*this);

  auto *quit = new QAction(this);
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcutContext(Qt::WindowShortcut);
  addAction(quit);
  // Closing the window ends the program as any close does, so the socket's end is reported.
  connect(quit, &QAction::triggered, this, [this] { window()->close(); });
  auto *help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  help->setShortcutContext(Qt::WindowShortcut);
  addAction(help);
  connect(help, &QAction::triggered, this, &DiscoverPage::showAbout);

  connect(caption_, &WindowCaption::changed, this, &DiscoverPage::captionChanged);

  connect(portField_, &OutlinedField::textEdited, state_.get(), &DiscoverPageState::setPortInput);
  connect(portField_, &OutlinedField::returnPressed, this, [this] {
    guarded([&] {
      state_->changePort();
      state_->resendDiscoveryMessage();
    });
  });
  connect(uploadWebpagesBox_, &QAbstractButton::clicked, state_.get(),
          &DiscoverPageState::setUploadWebpages);
  connect(state_.get(), &DiscoverPageState::uploadWebpagesChanged, uploadWebpagesBox_,
          &QAbstractButton::setChecked);
  connect(refreshButton_, &QAbstractButton::clicked, this,
          [this] { guarded([&] { state_->resendDiscoveryMessage(); }); });
  connect(table_, &DeviceTableView::rowClicked, this,
          [this](int row) { guarded([&] { handleRowClick(model_->text(row, 0)); }); });
  connect(table_, &DeviceTableView::rowMenuRequested, this, &DiscoverPage::showDeviceMenu);
  connect(table_, &DeviceTableView::rowCopyRequested, this, &DiscoverPage::copyRow);
}

DiscoverPage::~DiscoverPage() = default;

QString DiscoverPage::caption() const {
  return caption_->text();
}

void DiscoverPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // The page starts with the focus, so the port field starts with its quiet grey outline.
    setFocus(Qt::OtherFocusReason);
  }
}

void DiscoverPage::handleRowClick(const QString &ipAddress) {
  openDevicePage(ipAddress, state_->uploadWebpages());
}

void DiscoverPage::openDevicePage(const QString &ipAddress, bool uploadPage) {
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

void DiscoverPage::showDeviceMenu(int row, const QPoint &at) {
  std::optional<DeviceRecord> record;
  QString fixCommand;
  if (row >= 0 && static_cast<std::size_t>(row) < state_->devices().size()) {
    const auto index = static_cast<std::size_t>(row);
    record = state_->devices().at(index);
    fixCommand = QString::fromStdString(state_->origins().fixOf(index).command);
  }
  // Windows of the page live in the body too, so none outlives the state it acts on.
  auto *menu = new DeviceContextMenu(*this, std::move(record), std::move(fixCommand), &body_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // No item is active, so the first Down reaches the first item.
  menu->popup(at);
}

void DiscoverPage::copyRow(int row) {
  if (row >= 0 && static_cast<std::size_t>(row) < state_->devices().size()) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(
        tabSeparatedRow(state_->devices().at(static_cast<std::size_t>(row)))));
  }
}

void DiscoverPage::copyAllRows() {
  QGuiApplication::clipboard()->setText(QString::fromUtf8(
      deviceListBytes(state_->devices().records(), ExportFormat::Csv, interfaceNames(*state_))));
}

void DiscoverPage::saveList() {
  auto *dialog = new QFileDialog(&body_, QStringLiteral("Save List"));
  dialog->setObjectName(QStringLiteral("saveListDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters({kCsvFilter, kJsonLinesFilter});
  dialog->setDefaultSuffix(suffixOf(ExportFormat::Csv));
  // Where the last list went in this run, else the home folder: the working directory of a
  // program started from a menu is nobody's choice.
  dialog->setDirectory(lastSaveFolder_.isEmpty() ? QDir::homePath() : lastSaveFolder_);
  dialog->selectFile(QStringLiteral("devices.csv"));
  // The dialog adds the suffix of the chosen format to a name typed without one, before it asks
  // whether to replace an existing file.
  connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
    dialog->setDefaultSuffix(suffixOf(formatOf(filter)));
  });
  connect(dialog, &QFileDialog::accepted, this, [this, dialog] {
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) {
      return;
    }
    const ExportFormat selected = formatOf(dialog->selectedNameFilter());
    QString path = files.first();
    if (QFileInfo(path).suffix().isEmpty()) {
      // A platform dialog may leave the suffix to us.
      path += QLatin1Char('.') + suffixOf(selected);
    }
    // The typed suffix says what the file is; a list.jsonl holding CSV would mislead every reader.
    (void)saveListTo(path, exportFormatOfName(path, selected));
  });
  dialog->open();
}

bool DiscoverPage::saveListTo(const QString &path, ExportFormat format) {
  const QString failure =
      saveDeviceList(path, state_->devices().records(), format, interfaceNames(*state_));
  if (failure.isEmpty()) {
    lastSaveFolder_ = QFileInfo(path).absolutePath();
    return true;
  }
  auto *box = new QMessageBox(
      QMessageBox::Warning, QStringLiteral("Save List"),
      QStringLiteral("Could not save %1: %2").arg(QFileInfo(path).fileName(), failure),
      QMessageBox::Ok, &body_);
  box->setObjectName(QStringLiteral("saveFailedMessage"));
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return false;
}

void DiscoverPage::showAbout() {
  if (about_ == nullptr) {
    // A window of its own, kept in the body like the page's other windows; it does not take the
    // page's style.
    about_ = createAboutBox(&body_);
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

} // namespace vostrel
