// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/scan_row_filler.hpp"

#include "core/clock_text.hpp"
#include "core/ipv4_network.hpp"
#include "discovery/interface_description.hpp"

#include <optional>

namespace vostrel {

// Turns one index into a printable row by looking it up in both the device list and the origins,
// so the two must number devices alike. Texts without a source are left empty.
void ScanRowFiller::fill(std::size_t index, ScanRow &row, bool withWarning) {
  // Borrowed, not copied: the row is good only while the list keeps this record in place.
  row.record = &devices_.at(index);
  row.seen = utcTimeText(origins_.lastAnsweredAt(index));
  row.interfaceName.clear();
  if (const InterfaceDescription *answeredOn = origins_.interfaceOf(index)) {
    // Only the latest name is remembered: rows on eth0, eth0, wlan0, eth0 convert three times.
    if (answeredOn->name != lastInterface_) {
      lastInterface_ = answeredOn->name;
      lastInterfaceName_ = interfaceNameText(answeredOn->name);
    }
    row.interfaceName = lastInterfaceName_;
  }
  row.from.clear();
  if (const std::optional<Ipv4Address> sender = origins_.senderOf(index)) {
    row.from = formatIpv4(*sender);
  }
  row.warning.clear();
  if (withWarning) {
    fillWarning(index, row.warning);
  }
}

void ScanRowFiller::fillWarning(std::size_t index, Utf8Text &warning) const {
  // An unmarked device must not keep the previous row's sentences.
  warning.clear();
  // Most rows carry no mark, and asking is much cheaper than wording the sentences.
  if (origins_.marked(index)) {
    warning = Utf8Text(origins_.warnings(devices_, index).join(QLatin1Char(' ')).toStdString());
  }
}

} // namespace vostrel
