#include "ui/device_url.hpp"

namespace vostrel {

namespace {

constexpr int kHttpDefaultPort = 80;

// QUrl appends the source text and its partial parse to the reason; the message already
// carries the text, so only the reason is kept.
QString reasonOf(const QUrl &url) {
  const QString error = url.errorString();
  const qsizetype end = error.indexOf(u';');
  return end < 0 ? error : error.left(end);
}

} // namespace

QUrl deviceUrl(const QString &ipAddress, bool uploadPage) {
  QString text = QStringLiteral("http://") + ipAddress;
  if (uploadPage) {
    text += QStringLiteral("/mpfsupload");
  }
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) {
    throw UrlParseError(
        (QStringLiteral("Invalid URI ") + text + QStringLiteral(" (") + reasonOf(url) + u')')
            .toStdString());
  }
  if (url.port() == kHttpDefaultPort) {
    url.setPort(-1);
  }
  return QUrl::fromEncoded(url.toEncoded(QUrl::FullyEncoded), QUrl::StrictMode);
}

QString urlText(const QUrl &url) {
  return url.toString(QUrl::FullyEncoded);
}

} // namespace vostrel
