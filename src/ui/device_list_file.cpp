// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/device_list_file.hpp"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace vostrel {

QByteArray deviceListBytes(std::span<const DeviceRecord> records, ExportFormat format,
                           const InterfaceOfRow &interfaceOf) {
  std::vector<std::optional<std::string>> interfaces(records.size());
  bool anyKnown = false;
  if (interfaceOf) {
    for (std::size_t row = 0; row < records.size(); ++row) {
      if (std::optional<Utf8Text> name = interfaceOf(row)) {
        interfaces[row] = name->bytes();
        anyKnown = true;
      }
    }
  }
  // A CSV reader expects the same columns on every line, so the column is there for all rows or
  // for none; JSON Lines simply leaves the key out where it is not known.
  const bool withInterface = anyKnown || (interfaceOf && format == ExportFormat::JsonLines);
  const DeviceListWriter writer(format, withInterface ? std::vector<ExtraColumn>{kInterfaceColumn}
                                                      : std::vector<ExtraColumn>{});
  std::string text;
  writer.appendHeader(text);
  for (std::size_t row = 0; row < records.size(); ++row) {
    writer.appendRow(text, records[row],
                     withInterface ? ExtraValues(&interfaces[row], 1) : ExtraValues());
  }
  return {text.data(), static_cast<qsizetype>(text.size())};
}

QString saveDeviceList(const QString &path, std::span<const DeviceRecord> records,
                       ExportFormat format, const InterfaceOfRow &interfaceOf) {
  // A FIFO or a device node would be replaced by a regular file, and a folder cannot be; a
  // symbolic link to a regular file is followed, and the link kept.
  const QFileInfo target(path);
  if (target.exists() && !target.isFile()) {
    return QStringLiteral("it is not a regular file");
  }
  if (target.exists()) {
    // The system's own reason (a read-only file system, say) for a file that may not be
    // replaced; opening to append changes nothing in it.
    QFile existing(path);
    if (!existing.open(QIODevice::Append | QIODevice::ExistingOnly)) {
      return existing.errorString();
    }
  }
  const QByteArray bytes = deviceListBytes(records, format, interfaceOf);
  // Unbuffered, so that each write reaches the file and a full disk is seen here: commit() would
  // rename a file whose buffered bytes never arrived. A short write is followed by another, which
  // fails with the system's reason.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return file.errorString();
  }
  for (qsizetype done = 0; done < bytes.size();) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) {
      const QString reason = file.errorString();
      // The destructor then removes the temporary file.
      file.cancelWriting();
      return reason;
    }
    done += static_cast<qsizetype>(written);
  }
  if (!file.commit()) {
    return file.errorString();
  }
  return {};
}

ExportFormat exportFormatOfName(const QString &fileName, ExportFormat selected) {
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
    return ExportFormat::Csv;
  }
  if (suffix.compare(QLatin1String("jsonl"), Qt::CaseInsensitive) == 0 ||
      suffix.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) {
    return ExportFormat::JsonLines;
  }
  return selected;
}

} // namespace vostrel
