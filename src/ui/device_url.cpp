// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/device_url.hpp"

namespace vostrel {

namespace {

constexpr int kHttpDefaultPort = 80;
constexpr QStringView kUploadPath = u"/mpfsupload";

// QUrl appends the source text and its partial parse to the reason; the message already
// carries the text, so only the reason is kept.
QString reasonOf(const QUrl &url) {
  const QString error = url.errorString();
  const qsizetype end = error.indexOf(u';');
  return end < 0 ? error : error.left(end);
}

// A device chooses the text after "http://", so a parse alone would let it send the click
// elsewhere ("10.0.0.2:@evil.example" names the host evil.example) or smuggle in parts that
// the table does not show as such. Only the host, the port and our own path may remain.
QString unexpectedPart(const QUrl &url) {
  if (url.authority(QUrl::FullyEncoded).contains(u'@')) {
    return QStringLiteral("Unexpected user info");
  }
  if (url.hasQuery()) {
    return QStringLiteral("Unexpected query");
  }
  if (url.hasFragment()) {
    return QStringLiteral("Unexpected fragment");
  }
  if (url.host().isEmpty()) {
    return QStringLiteral("Empty host");
  }
  if (const QString path = url.path(QUrl::FullyEncoded); !path.isEmpty() && path != kUploadPath) {
    return QStringLiteral("Unexpected path");
  }
  return {};
}

UrlParseError invalidUri(const QString &text, const QString &reason) {
  return UrlParseError(
      (QStringLiteral("Invalid URI ") + text + QStringLiteral(" (") + reason + u')').toStdString());
}

} // namespace

QUrl deviceUrl(const QString &ipAddress, bool uploadPage) {
  QString text = QStringLiteral("http://") + ipAddress;
  if (uploadPage) {
    text += kUploadPath;
  }
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) {
    throw invalidUri(text, reasonOf(url));
  }
  if (const QString unexpected = unexpectedPart(url); !unexpected.isEmpty()) {
    throw invalidUri(text, unexpected);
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
