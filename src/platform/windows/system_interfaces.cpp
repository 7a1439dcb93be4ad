// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "platform/system_interfaces.hpp"

#include <QHostAddress>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include <memory>

namespace vostrel {

namespace {

// Qt's own listing asks for the adapters' prefix lists too, which Wine 8 cannot give while a
// default route has no gateway ("default dev eth0"): the whole call then fails with
// ERROR_INVALID_DATA and Qt sees no interface at all. The prefix list is not needed here: each
// address carries its own on-link prefix length.
constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;

std::unique_ptr<unsigned char[]> adapterAddresses() {
  ULONG size = 16 * 1024;
  // The list can grow between the call that sizes it and the one that fills it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto buffer = std::make_unique<unsigned char[]>(size);
    const ULONG result = GetAdaptersAddresses(
        AF_INET, kFlags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.get()), &size);
    if (result == ERROR_SUCCESS) {
      return buffer;
    }
    if (result != ERROR_BUFFER_OVERFLOW) {
      return nullptr;
    }
  }
  return nullptr;
}

} // namespace

std::vector<SystemInterface> systemInterfaces() {
  std::vector<SystemInterface> interfaces;
  const std::unique_ptr<unsigned char[]> buffer = adapterAddresses();
  if (!buffer) {
    return interfaces;
  }
  for (auto *adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(buffer.get());
       adapter != nullptr; adapter = adapter->Next) {
    SystemInterface found;
    // The IPv4 index: the one IP_PKTINFO reports and IP_UNICAST_IF takes.
    found.index = static_cast<int>(adapter->IfIndex);
    found.name = QString::fromWCharArray(adapter->FriendlyName);
    if (found.name.isEmpty()) {
      found.name = QString::fromLocal8Bit(adapter->AdapterName);
    }
    found.up = adapter->OperStatus == IfOperStatusUp;
    found.running = found.up;
    // As Qt's own listing has it on Windows: every adapter counts as able to broadcast.
    found.canBroadcast = true;
    found.loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
    for (const IP_ADAPTER_UNICAST_ADDRESS *address = adapter->FirstUnicastAddress;
         address != nullptr; address = address->Next) {
      const sockaddr *socketAddress = address->Address.lpSockaddr;
      if (address->DadState == IpDadStateInvalid || socketAddress == nullptr ||
          socketAddress->sa_family != AF_INET) {
        continue;
      }
      QNetworkAddressEntry entry;
      entry.setIp(QHostAddress(socketAddress));
      entry.setPrefixLength(address->OnLinkPrefixLength);
      // Windows reports no broadcast address; Qt derives it the same way.
      entry.setBroadcast(
          QHostAddress(entry.ip().toIPv4Address() | ~entry.netmask().toIPv4Address()));
      found.ipv4.append(entry);
    }
    interfaces.push_back(std::move(found));
  }
  return interfaces;
}

} // namespace vostrel
