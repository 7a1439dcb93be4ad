#include "discovery/discover_page_state.hpp"

#include "core/announcement.hpp"
#include "core/console_text.hpp"
#include "core/port_rule.hpp"
#include "core/protocol.hpp"
#include "discovery/discovery_request.hpp"
#include "discovery/unhandled_error.hpp"

#include <QPointer>
#include <QScopeGuard>

#include <string>
#include <utility>

namespace vostrel {

namespace {

std::int64_t portOf(const QString &text) {
  return portFromInput(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                           static_cast<std::size_t>(text.size())));
}

void printUnicodeLine(const QString &text) {
  printUtf8Line(text.toStdString());
}

} // namespace

DiscoverPageState::DiscoverPageState(SocketLayer &layer, QObject *parent, DeviceList::Limits limits)
    : QObject(parent), layer_(layer), devices_(limits), origins_(layer),
      portInput_(QStringLiteral("30303")) {
  // Started without waiting: a refused first bind is reported and still leaves a usable page.
  guarded([this] { setupSocket(); });
}

DiscoverPageState::~DiscoverPageState() {
  disposed_ = true;
  // Closing delivers the end at once, so "Socket closed." is printed before the page is gone.
  closeSocket();
}

DatagramSocket *DiscoverPageState::socket() const noexcept {
  return socket_ != nullptr && socket_->isOpen() ? socket_.get() : nullptr;
}

void DiscoverPageState::setPortInput(const QString &text) {
  portInput_ = text;
}

void DiscoverPageState::setUploadWebpages(bool value) {
  uploadWebpages_ = value;
  Q_EMIT uploadWebpagesChanged(value);
}

void DiscoverPageState::setupSocket(std::optional<std::int64_t> port) {
  const std::int64_t chosen = port.has_value() ? *port : portOf(portInput_);
  closeSocket();
  lostPort_.reset();

  const std::uint64_t generation = ++bindGeneration_;
  bindInProgress_ = true;
  QPointer<DiscoverPageState> self(this);
  try {
    layer_.bind(chosen,
                [self, generation, chosen](std::unique_ptr<DatagramSocket> socket, QString error) {
                  if (self.isNull()) {
                    // The page is gone: the late socket is closed and nothing else happens.
                    if (socket) {
                      socket->close();
                    }
                    return;
                  }
                  self->completeBind(generation, chosen, std::move(socket), error);
                });
  } catch (...) {
    if (generation == bindGeneration_) {
      bindInProgress_ = false;
      sendWaitingRequests();
    }
    throw;
  }
}

void DiscoverPageState::completeBind(std::uint64_t generation, std::int64_t port,
                                     std::unique_ptr<DatagramSocket> socket, const QString &error) {
  if (generation != bindGeneration_ || disposed_) {
    // A newer rebind has begun: this socket would be a second open one, so it goes at once.
    if (socket) {
      socket->close();
    }
    return;
  }
  bindInProgress_ = false;
  if (socket) {
    socket_ = std::move(socket);
    socketPort_ = port;
    socket_->setBroadcastEnabled(true);
    attachHandlers(*socket_);
    printSocketBound(port, socket_->portHeldElsewhere());
  } else {
    reportUnhandledError(error.toStdString());
  }
  sendWaitingRequests();
}

template <typename Fn> void DiscoverPageState::inSocketHandler(Fn &&fn) {
  ++socketHandlersRunning_;
  const auto leave = qScopeGuard([this] { --socketHandlersRunning_; });
  std::forward<Fn>(fn)();
}

void DiscoverPageState::attachHandlers(DatagramSocket &socket) {
  // Only the read handler reaches code that raises (a parse, a merge); the others just print.
  connect(&socket, &DatagramSocket::eventRaised, this, [this](SocketEvent event) {
    inSocketHandler([&] { guarded([&] { handleSocketEvent(event); }); });
  });
  connect(&socket, &DatagramSocket::errorOccurred, this, [this](const QString &message) {
    inSocketHandler([&] { printUnicodeLine(QStringLiteral("An error occurred: ") + message); });
  });
  connect(&socket, &DatagramSocket::ended, this,
          [this, &socket] { inSocketHandler([&] { handleSocketEnd(socket); }); });
}

void DiscoverPageState::handleSocketEnd(const DatagramSocket &socket) {
  // Still ours when the end comes: the socket layer closed it after an error, not we.
  if (&socket == socket_.get() && !disposed_) {
    lostPort_ = socketPort_;
  }
  printLatin1Line("Socket closed.");
}

void DiscoverPageState::closeSocket() {
  std::unique_ptr<DatagramSocket> old = std::move(socket_);
  if (!old) {
    return;
  }
  old->close();
  if (socketHandlersRunning_ > 0) {
    // Reached from inside one of its own signals (a slot of ours called back into the page):
    // the emission is still on the stack, so the socket goes once control is back in the loop.
    old.release()->deleteLater();
  }
}

void DiscoverPageState::changePort() {
  const std::int64_t wanted = portOf(portInput_);
  const DatagramSocket *bound = socket();
  if (bound == nullptr || bound->localPort() != wanted) {
    // Started without waiting: the caller's resend still runs when the bind is refused.
    guarded([&] { setupSocket(wanted); });
  }
}

void DiscoverPageState::resendDiscoveryMessage() {
  devices_.clear();
  origins_.clear();
  Q_EMIT devicesCleared();
  if (!bindInProgress_ && socket() == nullptr && lostPort_.has_value()) {
    // The cable is back, or soon will be: bind the lost socket's port again (never the field's
    // text: Refresh does not apply a typed port), then send by the usual waiting rule.
    guarded([this] { setupSocket(*lostPort_); });
  }
  if (bindInProgress_) {
    // Sent once the bind has ended, so a port submission goes out from the new port.
    ++requestsWaitingForBind_;
    return;
  }
  sendRequest();
}

void DiscoverPageState::sendWaitingRequests() {
  for (int waiting = std::exchange(requestsWaitingForBind_, 0); waiting > 0; --waiting) {
    guarded([this] { sendRequest(); });
  }
}

void DiscoverPageState::sendRequest() {
  const std::int64_t port = portOf(portInput_);
  DatagramSocket *current = socket();
  if (current == nullptr || !current->broadcastEnabled()) {
    printLatin1Line("Socket not initialized or broadcast not enabled");
    return;
  }
  sendDiscoveryRequest(*current, port, layer_.broadcastLinks(),
                       [](std::string_view line) { printUtf8Line(line); });
}

void DiscoverPageState::handleSocketEvent(SocketEvent event) {
  if (event != SocketEvent::Read) {
    return;
  }
  DatagramSocket *current = socket();
  if (current == nullptr) {
    return;
  }
  const std::optional<Datagram> datagram = current->receive();
  if (!datagram) {
    return;
  }
  const std::string_view text(datagram->payload.constData(),
                              static_cast<std::size_t>(datagram->payload.size()));
  if (text == kDiscoveryRequest) {
    return;
  }
  const QString sender = datagram->sender.toString();
  const QByteArray senderLatin1 = sender.toLatin1();
  printReceivedResponse(text, std::string_view(senderLatin1.constData(),
                                               static_cast<std::size_t>(senderLatin1.size())));
  parseAndAddOrUpdateDevice(text, sender, datagram->interfaceIndex);
}

void DiscoverPageState::parseAndAddOrUpdateDevice(std::string_view text, const QString &sender,
                                                  int interfaceIndex) {
  const QByteArray senderLatin1 = sender.toLatin1();
  std::optional<DeviceRecord> record =
      parseAnnouncement(text, std::string_view(senderLatin1.constData(),
                                               static_cast<std::size_t>(senderLatin1.size())));
  if (!record) {
    return;
  }
  const DeviceList::MergeResult result = devices_.merge(std::move(*record));
  // Before the row is announced, so that views read its origin with it.
  const AnswerOrigins::Touched touched = origins_.merged(devices_, result, interfaceIndex);
  switch (result.change) {
  case DeviceList::Change::Appended:
    Q_EMIT deviceAppended(static_cast<int>(result.row));
    break;
  case DeviceList::Change::Replaced:
    Q_EMIT deviceReplaced(static_cast<int>(result.row));
    break;
  case DeviceList::Change::Dropped:
    if (result.firstDropSinceClear) {
      const DeviceList::Limits &limits = devices_.limits();
      printLatin1Line("Device list full (" + std::to_string(limits.maxRows) + " devices or " +
                      std::to_string(limits.maxTextBytes / (1024u * 1024u)) +
                      " MiB of text): answers that would add devices or grow listed ones are "
                      "dropped until the next refresh");
      Q_EMIT deviceListFull();
    }
    break;
  }
  for (std::size_t i = 0; i < touched.count; ++i) {
    Q_EMIT deviceOriginChanged(static_cast<int>(touched.rows.at(i)));
  }
}

} // namespace vostrel
