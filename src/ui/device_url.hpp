// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace vostrel {

// Raised when the joined text of a device URL is not an RFC 3986 URI, or holds more than a host,
// a port and the upload path.
class UrlParseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The device's web page, "http://" + its address, or its upload page with "/mpfsupload"
// appended. The text is parsed strictly and put in normal form: an empty port and the http
// default port 80 are dropped, numeric hosts become dotted decimal ("0x7f.1" is 127.0.0.1).
// Throws UrlParseError when the text does not parse, or when it has user info, a query, a
// fragment, no host, or a path other than "/mpfsupload".
[[nodiscard]] QUrl deviceUrl(const QString &ipAddress, bool uploadPage);

// The one text form of a URL used for the opener and for messages (fully percent-encoded).
[[nodiscard]] QString urlText(const QUrl &url);

} // namespace vostrel
