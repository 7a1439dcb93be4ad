// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace vostrel {

// Unicode text kept as UTF-8: the names the system gives (interfaces) and the program's own
// sentences. Network text is a plain std::string of one char per byte (see DeviceRecord); the
// two look alike as bytes and are written differently, so this one has its own type and is made
// only on purpose. It always holds valid UTF-8: each invalid sequence it is given becomes U+FFFD
// (one per maximal subpart, as decodeUtf8 reads it), so that no output can carry broken bytes.
class Utf8Text {
public:
  Utf8Text() = default;
  explicit Utf8Text(std::string utf8);
  explicit Utf8Text(std::string_view utf8) : Utf8Text(std::string(utf8)) {}
  explicit Utf8Text(const char *utf8) : Utf8Text(std::string_view(utf8)) {}

  [[nodiscard]] const std::string &bytes() const noexcept { return bytes_; }
  [[nodiscard]] bool empty() const noexcept { return bytes_.empty(); }
  void clear() noexcept { bytes_.clear(); }

  friend bool operator==(const Utf8Text &, const Utf8Text &) = default;

private:
  std::string bytes_;
};

} // namespace vostrel
