#include "ui/device_list_file.hpp"

#include <QSaveFile>

#include <vector>

namespace vostrel {

QByteArray deviceListBytes(std::span<const DeviceRecord> records, ExportFormat format,
                           const InterfaceOfRow &interfaceOf) {
  std::vector<std::optional<std::string>> interfaces(records.size());
  bool anyKnown = false;
  if (interfaceOf) {
    for (std::size_t row = 0; row < records.size(); ++row) {
      interfaces[row] = interfaceOf(row);
      anyKnown = anyKnown || interfaces[row].has_value();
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
  const QByteArray bytes = deviceListBytes(records, format, interfaceOf);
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
