#include "ui/device_list_file.hpp"

#include <QSaveFile>

namespace vostrel {

QByteArray deviceListBytes(std::span<const DeviceRecord> records, ExportFormat format) {
  const std::string text = DeviceListWriter(format).write(records);
  return {text.data(), static_cast<qsizetype>(text.size())};
}

QString saveDeviceList(const QString &path, std::span<const DeviceRecord> records,
                       ExportFormat format) {
  const QByteArray bytes = deviceListBytes(records, format);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return file.errorString();
  }
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) {
    return file.errorString();
  }
  return {};
}

} // namespace vostrel
