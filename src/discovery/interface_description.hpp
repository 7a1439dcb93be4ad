#pragma once

#include "core/ipv4_network.hpp"

#include <QString>

#include <optional>
#include <vector>

namespace vostrel {

// A local network interface as the user knows it: its name and the IPv4 networks it is on.
struct InterfaceDescription {
  QString name;
  std::vector<Ipv4Network> networks;
};

// The interface with this index (as received datagrams report it) as the system holds it now;
// nothing when there is none.
[[nodiscard]] std::optional<InterfaceDescription> describeSystemInterface(int index);

} // namespace vostrel
