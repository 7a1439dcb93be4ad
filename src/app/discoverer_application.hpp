// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>

namespace vostrel {

// The toolkit's application object with a last-resort boundary: whatever escapes a handler is
// reported on the console instead of unwinding through the event loop.
class DiscovererApplication final : public QApplication {
  Q_OBJECT
public:
  DiscovererApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace vostrel
