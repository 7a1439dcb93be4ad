#pragma once

#include "core/device_list.hpp"
#include "discovery/datagram_socket.hpp"
#include "discovery/device_origins.hpp"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace vostrel {

// All mutable state of the discovery page and the operations on it. Every change to the device
// list or to the upload flag is applied at once and announced by a signal, so views redraw on
// the next frame.
class DiscoverPageState : public QObject {
  Q_OBJECT
public:
  // Creates the state with its initial values and starts binding the default port; sends nothing.
  explicit DiscoverPageState(SocketLayer &layer, QObject *parent = nullptr,
                             DeviceList::Limits limits = {});
  // Disposal: closes the socket, whose end is reported before this returns.
  ~DiscoverPageState() override;

  [[nodiscard]] const DeviceList &devices() const noexcept { return devices_; }
  // Where each listed device answered from, row by row beside devices().
  [[nodiscard]] const DeviceOrigins &origins() const noexcept { return origins_; }
  [[nodiscard]] const QString &portInput() const noexcept { return portInput_; }
  [[nodiscard]] bool uploadWebpages() const noexcept { return uploadWebpages_; }
  // The open socket, or nullptr: before the first bind, while binding, after a failure or close.
  [[nodiscard]] DatagramSocket *socket() const noexcept;
  [[nodiscard]] bool bindInProgress() const noexcept { return bindInProgress_; }

  // Typing in the port field: changes the text and nothing else.
  void setPortInput(const QString &text);
  // The tick box: a state change of the page.
  void setUploadWebpages(bool value);

  // Closes the current socket and binds a new one to `port` (or to the port field's value).
  // Throws SocketError when the layer refuses the port at once; a later failure of the bind goes
  // to the process-wide report.
  void setupSocket(std::optional<std::int64_t> port = std::nullopt);
  // Rebinds when the port field's value differs from the bound port; never throws.
  void changePort();
  // Empties the device list and broadcasts the request on every eligible interface (after a
  // bind in progress has ended). When the socket layer closed the last socket after an error,
  // first binds that socket's port again.
  void resendDiscoveryMessage();
  // Parses one announcement (network text, one char per byte) and merges it into the list;
  // `interfaceIndex` is the interface it arrived on (0 when unknown).
  void parseAndAddOrUpdateDevice(std::string_view text, const QString &sender,
                                 int interfaceIndex = 0);

Q_SIGNALS:
  void devicesCleared();
  void deviceAppended(int row);
  void deviceReplaced(int row);
  // A merge of another row changed this row's origin marks.
  void deviceOriginChanged(int row);
  // The list is full and dropped an answer: the first drop since the list was last emptied.
  void deviceListFull();
  void uploadWebpagesChanged(bool value);

private:
  void completeBind(std::uint64_t generation, std::int64_t port,
                    std::unique_ptr<DatagramSocket> socket, const QString &error);
  void attachHandlers(DatagramSocket &socket);
  void sendRequest();
  void sendWaitingRequests();
  void handleSocketEvent(SocketEvent event);
  void handleSocketEnd(const DatagramSocket &socket);
  void closeSocket();
  // Runs a handler of the socket's signals; the socket cannot be destroyed while one runs.
  template <typename Fn> void inSocketHandler(Fn &&fn);

  SocketLayer &layer_;
  DeviceList devices_;
  DeviceOrigins origins_;
  QString portInput_;
  std::unique_ptr<DatagramSocket> socket_;
  // The port asked for in the bind of `socket_`.
  std::int64_t socketPort_ = 0;
  // The port of the last socket when the socket layer closed it after an error: Refresh binds it
  // again. Cleared by every new bind, so a bind that fails is not retried behind the user's back.
  std::optional<std::int64_t> lostPort_;
  bool uploadWebpages_ = false;
  bool bindInProgress_ = false;
  std::uint64_t bindGeneration_ = 0;
  int requestsWaitingForBind_ = 0;
  int socketHandlersRunning_ = 0;
  bool disposed_ = false;
};

} // namespace vostrel
