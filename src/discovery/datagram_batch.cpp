// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "discovery/datagram_batch.hpp"

namespace vostrel {

void DatagramBatch::clear() {
  entries_.clear();
  kept_.clear();
}

std::string_view DatagramBatch::keep(QByteArray payload) {
  kept_.push_back(std::move(payload));
  const QByteArray &kept = kept_.back();
  return {kept.constData(), static_cast<std::size_t>(kept.size())};
}

char *DatagramBatch::slots(std::size_t count, std::size_t slotBytes) {
  const std::size_t size = count * slotBytes;
  if (size > slotsSize_) {
    // Not value-initialised: the system writes each datagram before it is read, and pages that
    // no datagram reaches are never touched.
    slots_.reset(new char[size]);
    slotsSize_ = size;
  }
  return slots_.get();
}

} // namespace vostrel
