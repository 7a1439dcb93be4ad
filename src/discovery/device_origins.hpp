// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "core/answer_origins.hpp"
#include "core/clock_text.hpp"
#include "core/device_list.hpp"
#include "core/off_subnet_fix.hpp"
#include "discovery/interface_description.hpp"
#include "platform/fix_platform.hpp"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace vostrel {

class SocketLayer;

// Where each listed device answered from, kept beside the page's device list and changed with
// it: the interface of its latest answer, whether its address lies outside that interface's
// networks, what would reach it, the conflicts of shared addresses and when it last answered. An
// interface is looked up once, at its first answer after the list was emptied, and kept for every
// row that answers on it; the computer's links, against which a fix is checked, are read when a
// fix is asked for and kept for at most kLinksMaxAge, so an address added or removed since shows
// in the next sentence while a burst of rows costs one read.
class DeviceOrigins {
public:
  // Interfaces kept at most; answers on any further one are listed without their interface.
  static constexpr std::size_t kMaxInterfaces = 1024;
  // Device texts quoted in a description are cut to this many characters.
  static constexpr qsizetype kMaxQuotedCharacters = 64;
  // How long the computer's links, as read for a fix, are taken to be current.
  static constexpr std::chrono::milliseconds kLinksMaxAge{500};

  explicit DeviceOrigins(const SocketLayer &layer) : layer_(layer) {}

  // Follows one merge of the list into `devices` of an answer that arrived on `interfaceIndex`
  // (0 when unknown) from `sender` at `answeredAt`. Returns the other rows whose marks changed.
  AnswerOrigins::Touched merged(const DeviceList &devices, const DeviceList::MergeResult &result,
                                int interfaceIndex, std::optional<Ipv4Address> sender,
                                WallTime answeredAt);
  // Follows the list being emptied; interfaces are looked up afresh afterwards.
  void clear() noexcept;
  // Makes room for `rows` rows at once (see DeviceList::reserve).
  void reserve(std::size_t rows);

  // The interface that the row's latest answer arrived on, or nullptr when it is not known.
  [[nodiscard]] const InterfaceDescription *interfaceOf(std::size_t row) const;
  // The address the row's latest answer came from, which may differ from its "IP Address".
  [[nodiscard]] std::optional<Ipv4Address> senderOf(std::size_t row) const {
    return senders_.at(row);
  }
  // When the row's latest answer arrived.
  [[nodiscard]] WallTime lastAnsweredAt(std::size_t row) const { return answeredAt_.at(row); }
  // Whether the row's IPv4 address lies outside every network of that interface.
  [[nodiscard]] bool outsideItsNetworks(std::size_t row) const;
  // What would let this computer reach a row outside its interface's networks: a command that
  // adds an address in the row's network to that interface, or why there is none to give.
  [[nodiscard]] OffSubnetFix fixOf(std::size_t row,
                                   FixPlatform platform = buildFixPlatform()) const;
  // Whether the row carries a warning: outside its networks, or an address or MAC it shares.
  [[nodiscard]] bool marked(std::size_t row) const;
  // What each of the row's marks means, one sentence each; empty when it carries none. The
  // sentence that may end in a fix command comes last.
  [[nodiscard]] QStringList warnings(const DeviceList &devices, std::size_t row) const;
  // Where the row answered, what each of its marks means, one sentence a line, and when it last
  // answered.
  [[nodiscard]] QString description(const DeviceList &devices, std::size_t row) const;

private:
  struct KnownInterface {
    int index;
    std::optional<InterfaceDescription> description;
  };

  [[nodiscard]] std::uint16_t slotOf(int interfaceIndex);
  [[nodiscard]] const std::vector<LinkNetworks> &currentLinks() const;

  const SocketLayer &layer_;
  std::vector<KnownInterface> interfaces_;
  AnswerOrigins rows_;
  std::vector<std::optional<Ipv4Address>> senders_;
  std::vector<WallTime> answeredAt_;
  // The computer's links as they were when last read for a fix, and when that was.
  mutable std::vector<LinkNetworks> links_;
  mutable std::optional<std::chrono::steady_clock::time_point> linksReadAt_;
};

} // namespace vostrel
