#pragma once

#include <QString>
#include <QUrl>

#include <stdexcept>

namespace vostrel {

// Raised when the joined text of a device URL is not an RFC 3986 URI.
class UrlParseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The device's web page, "http://" + its address, or its upload page with "/mpfsupload"
// appended. The text is parsed strictly and put in normal form: an empty port and the http
// default port 80 are dropped. Throws UrlParseError when the text does not parse.
[[nodiscard]] QUrl deviceUrl(const QString &ipAddress, bool uploadPage);

// The one text form of a URL used for the opener and for messages (fully percent-encoded).
[[nodiscard]] QString urlText(const QUrl &url);

} // namespace vostrel
