// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/console_text.hpp"

#include <QString>
#include <QStringList>

#include <string_view>

namespace vostrel::test {

// Captures console lines for the life of the object, decoded from UTF-8.
// The lines of a request that no link took: the single-send failure path, from the send's line
// to the socket's end.
inline QStringList sendFailureLines(const QString &reason, qint64 port = 30303) {
  return {QStringLiteral("Sent 0 bytes to 255.255.255.255:%1").arg(port),
          QStringLiteral("An error occurred: ") + reason, QStringLiteral("Socket closed.")};
}

class ConsoleCapture {
public:
  ConsoleCapture() {
    setConsoleSink([this](std::string_view line) {
      lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    });
  }
  ~ConsoleCapture() { setConsoleSink({}); }
  ConsoleCapture(const ConsoleCapture &) = delete;
  ConsoleCapture &operator=(const ConsoleCapture &) = delete;

  [[nodiscard]] int count(const QString &line) const { return static_cast<int>(lines.count(line)); }
  [[nodiscard]] int indexOf(const QString &line) const {
    return static_cast<int>(lines.indexOf(line));
  }
  [[nodiscard]] bool anyStartsWith(const QString &prefix) const {
    for (const QString &line : lines) {
      if (line.startsWith(prefix)) {
        return true;
      }
    }
    return false;
  }

  QStringList lines;
};

} // namespace vostrel::test
