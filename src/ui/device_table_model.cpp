// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/device_table_model.hpp"

#include "discovery/discover_page_state.hpp"
#include "discovery/unhandled_error.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace vostrel {

namespace {

constexpr int kColumns = static_cast<int>(DeviceRecord::kKeys.size());
constexpr int kIpColumn = 0;
constexpr int kMacColumn = 2;
// Characters of a tooltip's line before it wraps: a width the eye follows without losing its
// place.
constexpr int kReadableCharacters = 64;

QString fromLatin1(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString wrappedLine(const QString &line) {
  // pre-wrap keeps device text's runs of spaces as written and still wraps.
  return QStringLiteral("<div style='white-space:pre-wrap'>%1</div>").arg(line.toHtmlEscaped());
}

// The description as a tooltip. A plain-text tooltip is never wrapped, so a long sentence made
// one line as wide as the screen; as rich text it wraps at a readable width. The command stands
// on a line of its own that never wraps, since a command broken at a hyphen reads as two.
QString tooltipOf(const QString &description, const QString &command) {
  const QStringList lines = description.split(QLatin1Char('\n'));
  const QFontMetrics metrics(QToolTip::font());
  const int readable = metrics.averageCharWidth() * kReadableCharacters;
  const bool wraps = std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
    return metrics.horizontalAdvance(line) > readable;
  });
  QString html;
  for (const QString &line : lines) {
    const qsizetype at = command.isEmpty() ? -1 : line.indexOf(command);
    if (at < 0) {
      html += wrappedLine(line);
      continue;
    }
    if (const QString before = line.left(at).trimmed(); !before.isEmpty()) {
      html += wrappedLine(before);
    }
    html += QStringLiteral("<div style='white-space:pre'>%1</div>").arg(command.toHtmlEscaped());
    if (const QString after = line.mid(at + command.size()).trimmed(); !after.isEmpty()) {
      html += wrappedLine(after);
    }
  }
  if (!wraps) {
    return html;
  }
  // Left to itself, a tooltip label picks a narrow, tall shape; a table of the readable width
  // holds long sentences at that width, and short ones never reach it.
  return QStringLiteral("<table width=%1 cellspacing=0 cellpadding=0><tr><td>%2</td></tr></table>")
      .arg(QString::number(readable), html);
}

} // namespace

DeviceTableModel::DeviceTableModel(const DiscoverPageState &state, QObject *parent)
    : QAbstractTableModel(parent), state_(state), rows_(static_cast<int>(state.devices().size())) {
  connect(&state, &DiscoverPageState::deviceAppended, this,
          [this](int row) { guarded([&] { append(row); }); });
  connect(&state, &DiscoverPageState::deviceReplaced, this,
          [this](int row) { guarded([&] { replace(row); }); });
  connect(&state, &DiscoverPageState::devicesCleared, this, [this] { guarded([&] { clear(); }); });
  connect(&state, &DiscoverPageState::deviceOriginChanged, this,
          [this](int row) { guarded([&] { originChanged(row); }); });
  connect(&vendors_, &VendorNames::loaded, this, &DeviceTableModel::announceVendors);
}

int DeviceTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : rows_;
}

int DeviceTableModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QString DeviceTableModel::text(int row, int column) const {
  return fromLatin1(
      state_.devices().at(static_cast<std::size_t>(row)).column(static_cast<std::size_t>(column)));
}

QString DeviceTableModel::title(int column) {
  return fromLatin1(DeviceRecord::kKeys.at(static_cast<std::size_t>(column)));
}

QVariant DeviceTableModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  if (index.column() == kIpColumn) {
    if (QVariant origin = originData(index.row(), role); origin.isValid()) {
      return origin;
    }
  }
  switch (role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    return text(index.row(), index.column());
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  case Qt::ToolTipRole:
  case Qt::AccessibleDescriptionRole:
    // A table cell's accessible description comes only from its own role, not the tooltip's.
    if (index.column() == kMacColumn) {
      const QString vendor =
          vendors_.vendorOf(state_.devices().at(static_cast<std::size_t>(index.row())).macAddress);
      if (!vendor.isEmpty()) {
        return vendor;
      }
    }
    return {};
  default:
    return {};
  }
}

QVariant DeviceTableModel::originData(int row, int role) const {
  const DeviceOrigins &origins = state_.origins();
  const auto at = static_cast<std::size_t>(row);
  switch (role) {
  case Qt::ToolTipRole:
  case Qt::AccessibleDescriptionRole: {
    // The same sentences for the eye and for screen readers, which read a cell's description.
    QString description = origins.description(state_.devices(), at);
    if (description.isEmpty()) {
      return {};
    }
    if (role == Qt::ToolTipRole) {
      // Escaped, so device text that looks like markup is shown as written.
      return tooltipOf(description, QString::fromStdString(origins.fixOf(at).command));
    }
    return description;
  }
  case Qt::DecorationRole:
    if (!origins.marked(at)) {
      return {};
    }
    if (warningMark_.isNull()) {
      warningMark_ = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    return warningMark_;
  default:
    return {};
  }
}

QVariant DeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) {
    return {};
  }
  switch (role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    return title(section);
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  default:
    return {};
  }
}

Qt::ItemFlags DeviceTableModel::flags(const QModelIndex &index) const {
  // Enabled only: never selectable, never editable.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void DeviceTableModel::append(int row) {
  // Direct connections deliver every append in order, so `row` is always the next one.
  beginInsertRows({}, row, row);
  ++rows_;
  endInsertRows();
  vendors_.load();
}

void DeviceTableModel::replace(int row) {
  if (row < 0 || row >= rows_) {
    return;
  }
  Q_EMIT dataChanged(index(row, 0), index(row, kColumns - 1),
                     {Qt::DisplayRole, Qt::AccessibleTextRole, Qt::DecorationRole, Qt::ToolTipRole,
                      Qt::AccessibleDescriptionRole});
}

void DeviceTableModel::originChanged(int row) {
  if (row < 0 || row >= rows_) {
    return;
  }
  Q_EMIT dataChanged(index(row, kIpColumn), index(row, kIpColumn),
                     {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

void DeviceTableModel::announceVendors() {
  if (rows_ > 0) {
    Q_EMIT dataChanged(index(0, kMacColumn), index(rows_ - 1, kMacColumn),
                       {Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
  }
}

void DeviceTableModel::clear() {
  beginResetModel();
  rows_ = static_cast<int>(state_.devices().size());
  endResetModel();
}

} // namespace vostrel
