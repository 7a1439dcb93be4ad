// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/device_list.hpp"
#include "discovery/datagram_socket.hpp"
#include "discovery/device_origins.hpp"
#include "discovery/discovery_session.hpp"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vostrel {

// The discovery page's own state and rules on top of the discovery session: the port field's
// text and what submitting it or pressing Refresh does, the upload flag, and the console lines of
// those rules. Every change to the device list or to the upload flag is applied at once and
// announced by a signal, so views redraw on the next frame.
class DiscoverPageState : public QObject {
  Q_OBJECT
public:
  // Creates the state with its initial values and starts binding the default port; sends nothing.
  explicit DiscoverPageState(SocketLayer &layer, QObject *parent = nullptr,
                             DeviceList::Limits limits = {});
  // Disposal: closes the socket, whose end is reported before this returns.
  ~DiscoverPageState() override;

  [[nodiscard]] const DeviceList &devices() const noexcept { return session_.devices(); }
  // Where each listed device answered from, row by row beside devices().
  [[nodiscard]] const DeviceOrigins &origins() const noexcept { return session_.origins(); }
  [[nodiscard]] const QString &portInput() const noexcept { return portInput_; }
  [[nodiscard]] bool uploadWebpages() const noexcept { return uploadWebpages_; }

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
  // Parses one announcement (network text, one char per byte) from `sender` and merges it into
  // the list, as every received answer is.
  void parseAndAddOrUpdateDevice(std::string_view text, const QHostAddress &sender);

Q_SIGNALS:
  void devicesCleared();
  void deviceAppended(int row);
  void deviceReplaced(int row);
  // A merge of another row changed this row's origin marks.
  void deviceOriginChanged(int row);
  // The list is full and dropped an answer: the first drop since the list was last emptied.
  void deviceListFull();
  // A request went out to `port` on at least one interface.
  void requestSent(std::int64_t port);
  // A request to `port` was due but none went out (no socket, or no interface took it); the
  // console says why.
  void requestNotSent(std::int64_t port);
  void uploadWebpagesChanged(bool value);

private:
  void bindEnded();
  void sendRequest();

  DiscoverySession session_;
  QString portInput_;
  bool uploadWebpages_ = false;
  int requestsWaitingForBind_ = 0;
};

} // namespace vostrel
