#pragma once

#include <QtGlobal>

namespace vostrel::native {

// Qt turns SO_BROADCAST on by itself for every UDP socket and cannot read it back, so the
// option is set and read on the descriptor. Both return false when the system refuses.
bool setBroadcast(qintptr descriptor, bool enabled);
[[nodiscard]] bool broadcast(qintptr descriptor);

// Reads an integer socket option, or -1 when the system refuses.
[[nodiscard]] int intOption(qintptr descriptor, int level, int name);

} // namespace vostrel::native
