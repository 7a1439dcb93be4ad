#pragma once

#include "scan_options.hpp"
#include "scan_output.hpp"

#include "core/device_list.hpp"
#include "discovery/datagram_socket.hpp"
#include "discovery/device_origins.hpp"
#include "discovery/discovery_session.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace vostrel::scan {

enum class ScanOutcome { Listed, NoneAnswered, NothingSent };

// One scan on the discovery session: binds, sends the request on the chosen links and to the
// targets, and keeps the answers until a timer, the count or stop() ends it. Console lines go
// through the console; problems, one sentence each, go to `problems`.
class Scanner final : public QObject {
  Q_OBJECT
public:
  using ProblemSink = std::function<void(const QString &sentence)>;

  Scanner(SocketLayer &layer, ScanOptions options, ProblemSink problems, QObject *parent = nullptr);
  ~Scanner() override;

  // Binds the port and starts sending; finished() follows on the event loop.
  void start();
  // Ends the scan now (Ctrl+C, or a timer): stops reading and closes the socket. finished() is
  // emitted once, by the first end.
  void stop();

  [[nodiscard]] const DeviceList &devices() const noexcept { return session_.devices(); }
  // Where each listed device answered from, row by row beside devices().
  [[nodiscard]] const DeviceOrigins &origins() const noexcept { return session_.origins(); }
  [[nodiscard]] ScanOutcome outcome() const noexcept;

Q_SIGNALS:
  void finished();
  void deviceCountChanged(std::size_t count);

private:
  void bound();
  void sendBroadcasts();
  void targetsSwept(const SweepOutcome &outcome);
  void allRequestsSent();
  void deviceAppended();
  void quietTimeout();

  ScanOptions options_;
  ProblemSink problems_;
  DiscoverySession session_;
  std::vector<std::uint32_t> targets_;

  QTimer waitTimer_;
  QTimer quietTimer_;
  // Since the last new device, once the requests are out.
  QElapsedTimer sinceNewDevice_;
  std::size_t requestsDelivered_ = 0;
  bool requestsDone_ = false;
  bool stopping_ = false;
  bool finished_ = false;
};

// The listed devices with where each answered from and what its marks mean, in order of arrival.
[[nodiscard]] std::vector<ScanRow> scanRows(const DeviceList &devices,
                                            const DeviceOrigins &origins);

} // namespace vostrel::scan
