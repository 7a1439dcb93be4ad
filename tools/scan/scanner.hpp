#pragma once

#include "scan_options.hpp"
#include "scan_output.hpp"

#include "core/device_list.hpp"
#include "discovery/datagram_socket.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vostrel::scan {

enum class ScanOutcome { Listed, NoneAnswered, NothingSent };

// One scan: binds, sends the request on the chosen links and to the targets, and merges the
// answers until a timer, the count or stop() ends it. Console lines go through the console;
// problems, one sentence each, go to `problems`.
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

  [[nodiscard]] const DeviceList &devices() const noexcept { return devices_; }
  [[nodiscard]] const std::vector<RowOrigin> &origins() const noexcept { return origins_; }
  [[nodiscard]] ScanOutcome outcome() const noexcept;

Q_SIGNALS:
  void finished();
  void deviceCountChanged(std::size_t count);

private:
  void completeBind(std::unique_ptr<DatagramSocket> socket, const QString &error);
  void sendBroadcasts();
  void sendDueTargets();
  void allRequestsSent();
  void handleSocketEvent(SocketEvent event);
  void handleDatagram(const Datagram &datagram);
  void handleSocketEnd();
  [[nodiscard]] const std::string &interfaceName(int index);

  SocketLayer &layer_;
  ScanOptions options_;
  ProblemSink problems_;
  std::unique_ptr<DatagramSocket> socket_;
  DeviceList devices_;
  std::vector<RowOrigin> origins_;
  std::unordered_map<int, std::string> interfaceNames_;

  std::vector<std::uint32_t> targets_;
  std::size_t nextTarget_ = 0;
  // Pacing: target number `paceBase_` was due when `paceClock_` started.
  std::size_t paceBase_ = 0;
  QElapsedTimer paceClock_;
  QTimer paceTimer_;
  std::size_t targetsFailed_ = 0;
  QString firstTargetError_;

  QTimer waitTimer_;
  QTimer quietTimer_;
  int requestsDelivered_ = 0;
  bool requestsDone_ = false;
  bool stopping_ = false;
  bool finished_ = false;
};

} // namespace vostrel::scan
