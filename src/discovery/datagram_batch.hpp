// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace vostrel {

// Datagrams taken from a socket in one go, for a reader that handles many per wake-up. The
// payloads stay valid until the batch is filled again.
class DatagramBatch {
public:
  struct Entry {
    std::string_view payload;
    // The sender's IPv4 address, host byte order.
    quint32 sender = 0;
    quint16 senderPort = 0;
    // The index of the local interface the datagram arrived on; 0 when the system did not say.
    int interfaceIndex = 0;
  };

  [[nodiscard]] const std::vector<Entry> &entries() const noexcept { return entries_; }
  [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
  [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }

  // Empties the batch; the space it holds stays for the next fill.
  void clear();
  void add(const Entry &entry) { entries_.push_back(entry); }
  // Keeps `payload` as long as the batch holds it, and returns a view of it.
  [[nodiscard]] std::string_view keep(QByteArray payload);
  // Room for `count` datagrams of up to `slotBytes` each, one after the other, for the system to
  // write into; kept from fill to fill, so only one fill at a time may use it.
  [[nodiscard]] char *slots(std::size_t count, std::size_t slotBytes);

private:
  std::vector<Entry> entries_;
  std::vector<QByteArray> kept_;
  std::unique_ptr<char[]> slots_;
  std::size_t slotsSize_ = 0;
};

} // namespace vostrel
