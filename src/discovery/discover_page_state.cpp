// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/discover_page_state.hpp"

#include "core/console_output.hpp"
#include "core/port_rule.hpp"
#include "discovery/discovery_request.hpp"
#include "discovery/unhandled_error.hpp"

#include <string>
#include <utility>

namespace vostrel {

namespace {

std::int64_t portOf(const QString &text) {
  return portFromInput(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                           static_cast<std::size_t>(text.size())));
}

} // namespace

DiscoverPageState::DiscoverPageState(SocketLayer &layer, QObject *parent, DeviceList::Limits limits)
    : QObject(parent), session_(layer, limits), portInput_(QStringLiteral("30303")) {
  connect(&session_, &DiscoverySession::devicesCleared, this, &DiscoverPageState::devicesCleared);
  connect(&session_, &DiscoverySession::deviceAppended, this, &DiscoverPageState::deviceAppended);
  connect(&session_, &DiscoverySession::deviceReplaced, this, &DiscoverPageState::deviceReplaced);
  connect(&session_, &DiscoverySession::deviceOriginChanged, this,
          &DiscoverPageState::deviceOriginChanged);
  connect(&session_, &DiscoverySession::listFull, this, [this] {
    const DeviceList::Limits &bounds = session_.devices().limits();
    printLatin1Line("Device list full (" + std::to_string(bounds.maxRows) + " devices or " +
                    std::to_string(bounds.maxTextBytes / (1024u * 1024u)) +
                    " MiB of text): answers that would add devices or grow listed ones are "
                    "dropped until the next refresh");
    Q_EMIT deviceListFull();
  });
  connect(&session_, &DiscoverySession::bound, this, [this](std::int64_t port) {
    printSocketBound(port, session_.portHeldElsewhere());
    bindEnded();
  });
  connect(&session_, &DiscoverySession::bindFailed, this, [this](const QString &error) {
    reportUnhandledError(error.toStdString());
    bindEnded();
  });
  // Started without waiting: a refused first bind is reported and still leaves a usable page.
  guarded([this] { setupSocket(); });
}

DiscoverPageState::~DiscoverPageState() {
  // Closing delivers the end at once, so "Socket closed." is printed before the page is gone;
  // nothing of the session reaches the page from here on.
  disconnect(&session_, nullptr, this, nullptr);
  session_.close();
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
  try {
    session_.bind(chosen);
  } catch (...) {
    // Refused at once: requests that waited for a bind in progress give up now, not never.
    if (!session_.binding()) {
      bindEnded();
    }
    throw;
  }
}

void DiscoverPageState::changePort() {
  const std::int64_t wanted = portOf(portInput_);
  const std::optional<std::int64_t> bound = session_.boundPort();
  if (!bound.has_value() || *bound != wanted) {
    // Started without waiting: the caller's resend still runs when the bind is refused.
    guarded([&] { setupSocket(wanted); });
  }
}

void DiscoverPageState::resendDiscoveryMessage() {
  session_.clearDevices();
  const std::optional<std::int64_t> lost = session_.lostPort();
  if (!session_.binding() && !session_.boundPort().has_value() && lost.has_value()) {
    // The cable is back, or soon will be: bind the lost socket's port again (never the field's
    // text: Refresh does not apply a typed port), then send by the usual waiting rule.
    guarded([&] { setupSocket(*lost); });
  }
  if (session_.binding()) {
    // Sent once the bind has ended, so a port submission goes out from the new port.
    ++requestsWaitingForBind_;
    return;
  }
  sendRequest();
}

void DiscoverPageState::bindEnded() {
  for (int waiting = std::exchange(requestsWaitingForBind_, 0); waiting > 0; --waiting) {
    guarded([this] { sendRequest(); });
  }
}

void DiscoverPageState::sendRequest() {
  const std::int64_t port = portOf(portInput_);
  if (!session_.canBroadcast()) {
    printLatin1Line("Socket not initialized or broadcast not enabled");
    Q_EMIT requestNotSent(port);
    return;
  }
  const RequestOutcome outcome = session_.broadcastRequest(
      port, session_.broadcastLinks(), [](std::string_view line) { printUtf8Line(line); },
      UnsentRequest::failSocket);
  if (outcome.delivered > 0) {
    Q_EMIT requestSent(port);
  } else {
    Q_EMIT requestNotSent(port);
  }
}

void DiscoverPageState::parseAndAddOrUpdateDevice(std::string_view text,
                                                  const QHostAddress &sender) {
  session_.parseAndAddOrUpdateDevice(text, sender);
}

} // namespace vostrel
