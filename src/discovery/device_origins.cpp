// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/device_origins.hpp"

#include "discovery/datagram_socket.hpp"
#include "platform/large_pages.hpp"

#include <QStringList>

#include <algorithm>
#include <string_view>

namespace vostrel {

namespace {

// Keeps an answer's sender, time and interface beside each row of the device list, and turns them
// into a row's warnings and description. merged() takes over one list change at a time and stores
// a slot, a position in interfaces_, which slotOf() fills through the socket layer. Queries go
// back from row to slot to interface, and outsideItsNetworks() is the test that fixOf(), marked()
// and warnings() build on. Row numbers are those of the list, so merges must be passed on in
// order, and clear() must go with emptying the list.
QString ipv4Text(Ipv4Address address) {
  return QString::fromStdString(formatIpv4(address));
}

// Device text for a sentence read out or shown in a tooltip: one character per byte, control
// characters made visible, and long texts cut, so that one device cannot fill the screen.
QString quoted(std::string_view text) {
  const qsizetype length =
      std::min(static_cast<qsizetype>(text.size()), DeviceOrigins::kMaxQuotedCharacters);
  QString shown = QString::fromLatin1(text.data(), length);
  for (QChar &character : shown) {
    const char16_t code = character.unicode();
    // In Latin-1 these ranges are the control characters, DEL included. The cut comes first, so a
    // text of 70 bytes is shown as 64 characters and an ellipsis.
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
      character = QChar(QChar::ReplacementCharacter);
    }
  }
  if (static_cast<qsizetype>(text.size()) > length) {
    shown += QChar(0x2026);
  }
  return shown;
}

// With ownAddresses the text gives this computer's address in each network, otherwise the network
// itself.
QString networkList(const std::vector<Ipv4Network> &networks, bool ownAddresses) {
  QStringList texts;
  for (const Ipv4Network &network : networks) {
    texts << QString::fromStdString(ownAddresses ? network.addressText() : network.networkText());
  }
  return texts.join(QStringLiteral(", "));
}

} // namespace

// Entries are only appended until clear(), so a slot handed out earlier keeps naming the same
// interface. An index of 0 or below, or a new interface once the table is full, gets kNoInterface,
// and the answer is still recorded.
std::uint16_t DeviceOrigins::slotOf(int interfaceIndex) {
  if (interfaceIndex <= 0) {
    return AnswerOrigins::kNoInterface;
  }
  const auto known =
      std::find_if(interfaces_.begin(), interfaces_.end(),
                   [&](const KnownInterface &entry) { return entry.index == interfaceIndex; });
  if (known != interfaces_.end()) {
    return static_cast<std::uint16_t>(known - interfaces_.begin());
  }
  if (interfaces_.size() >= kMaxInterfaces) {
    return AnswerOrigins::kNoInterface;
  }
  // Asked once per interface, also when it is gone: a flood of answers never asks the system
  // once per datagram.
  interfaces_.push_back({interfaceIndex, layer_.describeInterface(interfaceIndex)});
  return static_cast<std::uint16_t>(interfaces_.size() - 1);
}

// Call this after the list has merged the answer, since the row's address is read back from
// `devices`. An appended row must be the next one in number, because the sender and time are
// pushed at the end. A dropped answer changes nothing here, not even the time of a row already
// listed.
AnswerOrigins::Touched DeviceOrigins::merged(const DeviceList &devices,
                                             const DeviceList::MergeResult &result,
                                             int interfaceIndex, std::optional<Ipv4Address> sender,
                                             WallTime answeredAt) {
  switch (result.change) {
  case DeviceList::Change::Appended:
    senders_.push_back(sender);
    answeredAt_.push_back(answeredAt);
    return rows_.appended(result.row, devices.at(result.row).ipAddress, slotOf(interfaceIndex));
  case DeviceList::Change::Replaced:
    senders_.at(result.row) = sender;
    answeredAt_.at(result.row) = answeredAt;
    return rows_.replaced(result.row, devices.at(result.row).ipAddress, slotOf(interfaceIndex));
  case DeviceList::Change::Dropped:
    break;
  }
  return {};
}

void DeviceOrigins::reserve(std::size_t rows) {
  rows_.reserve(rows);
  // The capacity test limits the page advice to a freshly allocated block; a request that already
  // fits leaves the vector alone.
  if (rows > senders_.capacity()) {
    senders_.reserve(rows);
    adviseLargePages(senders_);
  }
  if (rows > answeredAt_.capacity()) {
    answeredAt_.reserve(rows);
    adviseLargePages(answeredAt_);
  }
}

void DeviceOrigins::clear() noexcept {
  rows_.clear();
  senders_.clear();
  answeredAt_.clear();
  // Slots held in rows_ point into this table, so both are emptied together.
  interfaces_.clear();
  links_.clear();
  linksReadAt_.reset();
}

const std::vector<LinkNetworks> &DeviceOrigins::currentLinks() const {
  const auto now = std::chrono::steady_clock::now();
  // An age of exactly 500 ms still counts as current; anything older causes a new read. The steady
  // clock keeps a change of the wall clock from stretching or cutting the age.
  if (!linksReadAt_ || now - *linksReadAt_ > kLinksMaxAge) {
    links_ = layer_.localLinks();
    linksReadAt_ = now;
  }
  return links_;
}

// The pointer leads into interfaces_, so it must not be kept across a later merged() or clear():
// adding an interface may move the entries. An interface the system could not describe also gives
// nullptr.
const InterfaceDescription *DeviceOrigins::interfaceOf(std::size_t row) const {
  const std::uint16_t slot = rows_.interfaceSlot(row);
  if (slot >= interfaces_.size() || !interfaces_[slot].description) {
    return nullptr;
  }
  return &*interfaces_[slot].description;
}

bool DeviceOrigins::outsideItsNetworks(std::size_t row) const {
  const InterfaceDescription *answeredOn = interfaceOf(row);
  const std::optional<Ipv4Address> address = rows_.address(row);
  // Without a network to compare with there is nothing to warn about.
  if (answeredOn == nullptr || answeredOn->networks.empty() || !address) {
    return false;
  }
  return std::none_of(answeredOn->networks.begin(), answeredOn->networks.end(),
                      [&](const Ipv4Network &network) { return network.contains(*address); });
}

OffSubnetFix DeviceOrigins::fixOf(std::size_t row, FixPlatform platform) const {
  if (!outsideItsNetworks(row)) {
    return {};
  }
  // Both dereferences rely on the test above, which is true only when the row has an address and a
  // described interface.
  const Ipv4Address board = *rows_.address(row);
  const InterfaceDescription &answeredOn = *interfaceOf(row);
  // Only the offered block's hosts matter, so the listed addresses are looked up there alone
  // instead of walking the whole list for each row.
  std::vector<Ipv4Address> listed;
  const Ipv4Address block = offeredBlock(board);
  // Hosts 0 and 255 are left out as the network and broadcast addresses of a 256-address block.
  // The cost is 254 lookups per call, however long the list is.
  for (Ipv4Address host = 1; host <= 254; ++host) {
    if (rows_.listsAddress(block | host)) {
      listed.push_back(block | host);
    }
  }
  const LinkNetworks link{interfaceNameText(answeredOn.name).bytes(),
                          interfaces_.at(rows_.interfaceSlot(row)).index, answeredOn.networks};
  return offSubnetFix(board, link, currentLinks(), listed, platform);
}

bool DeviceOrigins::marked(std::size_t row) const {
  // The count includes the row itself, so 2 means that one other row has the same address.
  return outsideItsNetworks(row) || rows_.rowsSharingAddress(row) >= 2 ||
         rows_.otherAddressOfMac(row).has_value();
}

QStringList DeviceOrigins::warnings(const DeviceList &devices, std::size_t row) const {
  QStringList lines;
  if (const std::optional<Ipv4Address> before = rows_.otherAddressOfMac(row)) {
    QString line = QStringLiteral("Also answered from %1: two devices may share this MAC address")
                       .arg(ipv4Text(*before));
    const std::uint32_t changes = rows_.addressChanges(row);
    // A single change is already told by the sentence so far; the count is added from the second
    // change on.
    if (changes > 1) {
      line += QStringLiteral(" (its address changed %1 times since the last refresh)").arg(changes);
    }
    lines << line;
  }
  if (const std::optional<std::size_t> other = rows_.otherRowWithAddress(row)) {
    const DeviceRecord &record = devices.at(*other);
    QString line = QStringLiteral("Also answered by %1").arg(quoted(record.macAddress));
    if (!record.hostName.empty()) {
      line += QStringLiteral(" (%1)").arg(quoted(record.hostName));
    }
    // Takes off this row and the one just named: four rows with one address give "and 2 other
    // devices".
    const std::size_t more = rows_.rowsSharingAddress(row) - 2;
    if (more == 1) {
      line += QStringLiteral(" and 1 other device");
    } else if (more > 1) {
      line += QStringLiteral(" and %1 other devices").arg(more);
    }
    lines << line;
  }
  // Said last: its sentence may end in a command, and whatever joins the sentences, nothing may
  // follow the command on its line, where a paste would take it in.
  const InterfaceDescription *answeredOn = interfaceOf(row);
  if (answeredOn != nullptr && outsideItsNetworks(row)) {
    // All four texts go into one arg() call, so a percent sign and digit inside an interface name
    // are not taken for a placeholder.
    QString line = QStringLiteral("%1 is outside %2's %3 %4: this computer cannot open its page "
                                  "until one of them has an address in the other's network.")
                       .arg(ipv4Text(*rows_.address(row)), answeredOn->name,
                            answeredOn->networks.size() == 1 ? QStringLiteral("network")
                                                             : QStringLiteral("networks"),
                            networkList(answeredOn->networks, false));
    const OffSubnetFix fix = fixOf(row);
    if (!fix.sentence.empty()) {
      line += QLatin1Char(' ') + QString::fromStdString(fix.sentence);
    }
    lines << line;
  }
  return lines;
}

QString DeviceOrigins::description(const DeviceList &devices, std::size_t row) const {
  QStringList lines;
  // The interface line shows this computer's own addresses, while the warning about an outside
  // address shows networks. A row with no known interface starts with its warnings, or with the
  // time when it has none.
  if (const InterfaceDescription *answeredOn = interfaceOf(row)) {
    lines << (answeredOn->networks.empty()
                  ? QStringLiteral("Answered on %1").arg(answeredOn->name)
                  : QStringLiteral("Answered on %1 (%2)")
                        .arg(answeredOn->name, networkList(answeredOn->networks, true)));
  }
  lines << warnings(devices, row);
  lines << QStringLiteral("Last answered at %1")
               .arg(QString::fromStdString(localClockTimeText(lastAnsweredAt(row))));
  return lines.join(QLatin1Char('\n'));
}

} // namespace vostrel
