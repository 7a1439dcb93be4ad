// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "device_url_check.hpp"

#include "core/announcement.hpp"
#include "ui/device_url.hpp"

#include <QString>
#include <QUrl>

#include <string_view>

namespace vostrel::fuzz {
namespace {

// Turns one fuzz input into a device address, hands it to the URL builder and judges the result by
// its text. The input is parsed as an announcement and the record's address goes to deviceUrl. The
// text of the URL is then parsed again in strict mode, so the properties are checked on what a
// reader of that text gets, not on the builder's own object. The host is compared with one cut
// from the address by separate code. Input without a record, or a refusal in the agreed form,
// breaks no property.
std::string describe(const char *what, const QString &text) {
  return std::string(what) + ": " + text.toStdString();
}

// The host as the device wrote it: the bracketed literal, or the text up to the first character
// that ends a host. Written apart from the builder, on purpose.
QString reportedHost(const QString &address) {
  if (address.startsWith(u'[')) {
    const qsizetype close = address.indexOf(u']');
    // Without a closing bracket the rest of the text is taken. For "[::1]" close is 4, and mid(1,
    // 3) gives "::1".
    return close < 0 ? address.mid(1) : address.mid(1, close - 1);
  }
  qsizetype end = 0;
  while (end < address.size() && !QStringView(u":/?#@").contains(address.at(end))) {
    ++end;
  }
  return address.left(end);
}

} // namespace

std::optional<std::string> checkDeviceUrl(std::span<const std::uint8_t> data) {
  if (data.empty()) {
    return std::nullopt;
  }
  const bool uploadPage = (data.front() & 1U) != 0;
  // The empty case has returned above, so the size less one cannot wrap; a single byte leaves an
  // empty datagram.
  const std::string_view datagram(reinterpret_cast<const char *>(data.data() + 1), data.size() - 1);
  const std::optional<DeviceRecord> record = parseAnnouncement(datagram, kUrlSender);
  if (!record) {
    return std::nullopt;
  }
  const QString address = QString::fromLatin1(record->ipAddress.data(),
                                              static_cast<qsizetype>(record->ipAddress.size()));

  QUrl url;
  try {
    url = deviceUrl(address, uploadPage);
  } catch (const UrlParseError &error) {
    const QString message = QString::fromUtf8(error.what());
    if (!message.startsWith(QStringLiteral("Invalid URI http://") + address) ||
        !message.endsWith(u')')) {
      return describe("refusal in another form", message);
    }
    return std::nullopt;
  }

  const QString text = urlText(url);
  for (const QChar c : text) {
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) {
      return describe("white space, a control or a non-ASCII character in the URL", text);
    }
  }
  const QUrl opened(text, QUrl::StrictMode);
  if (!opened.isValid() || opened.scheme() != QStringLiteral("http")) {
    return describe("not an http URL", text);
  }
  if (opened.authority(QUrl::FullyEncoded).contains(u'@') || opened.hasQuery() ||
      opened.hasFragment()) {
    return describe("user info, a query or a fragment", text);
  }
  const QString path = opened.path(QUrl::FullyEncoded);
  const bool pathAllowed = uploadPage ? path == QStringLiteral("/mpfsupload")
                                      : path.isEmpty() || path == QStringLiteral("/mpfsupload");
  if (!pathAllowed) {
    return describe("path other than the page asked for", text);
  }
  QUrl expected;
  // Both hosts pass through QUrl, so a mere difference in letter case is no failure. The empty
  // host has its own test, as two empty hosts would compare equal.
  expected.setHost(reportedHost(address), QUrl::StrictMode);
  if (opened.host().isEmpty() || !expected.isValid() ||
      opened.host(QUrl::FullyEncoded) != expected.host(QUrl::FullyEncoded)) {
    return describe("host is not the normal form of the reported one", text);
  }
  return std::nullopt;
}

} // namespace vostrel::fuzz
