// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "ui/device_url.hpp"

#include <QTest>

using vostrel::deviceUrl;
using vostrel::UrlParseError;
using vostrel::urlText;

// Checks deviceUrl from both sides: address texts that must become an http URL, and texts that
// must be refused with a UrlParseError. Qt Test calls each _data method first and then runs its
// partner once per row, which fetches the values by column name. The accepting half compares the
// whole URL text, so the normalising of host and port is checked together with the upload path.
// The refusing half tries each text with and without that path and takes the error message apart.
// The tests share no state and need no application object.
class TestDeviceUrl : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldBuildTheDevicePageUrl_data() {
    QTest::addColumn<QString>("ipAddress");
    QTest::addColumn<bool>("uploadPage");
    QTest::addColumn<QString>("url");

    QTest::newRow("plain address opens the web page")
        << QStringLiteral("192.168.1.20") << false << QStringLiteral("http://192.168.1.20");
    QTest::newRow("ticked box opens the upload page")
        << QStringLiteral("192.168.1.20") << true
        << QStringLiteral("http://192.168.1.20/mpfsupload");
    QTest::newRow("reported port is kept")
        << QStringLiteral("10.0.0.7:81") << false << QStringLiteral("http://10.0.0.7:81");
    QTest::newRow("reported port is kept before the upload path")
        << QStringLiteral("10.0.0.7:81") << true << QStringLiteral("http://10.0.0.7:81/mpfsupload");
    QTest::newRow("explicit default port is dropped")
        << QStringLiteral("10.0.0.7:80") << false << QStringLiteral("http://10.0.0.7");
    // The port is compared by value, not by spelling: 080 is 80, so it goes too and the upload
    // path follows the host directly.
    QTest::newRow("default port with leading zero is dropped")
        << QStringLiteral("10.0.0.7:080") << true << QStringLiteral("http://10.0.0.7/mpfsupload");
    QTest::newRow("empty port and its colon are dropped")
        << QStringLiteral("10.0.0.7:") << false << QStringLiteral("http://10.0.0.7");
    QTest::newRow("host name is lower-cased as a registered name")
        << QStringLiteral("Device.Local") << false << QStringLiteral("http://device.local");
    // 0x7f is 127, and in a two-part IPv4 text the last part fills the remaining three bytes, so
    // 0x7f.1 becomes 127.0.0.1.
    QTest::newRow("hexadecimal host is opened in dotted decimal")
        << QStringLiteral("0x7f.1") << false << QStringLiteral("http://127.0.0.1");
    // A leading zero makes a part octal: 012 is 10, and the final 1 fills the low three bytes,
    // giving 10.0.0.1.
    QTest::newRow("short octal host is opened in dotted decimal")
        << QStringLiteral("012.1:8080") << true
        << QStringLiteral("http://10.0.0.1:8080/mpfsupload");
    QTest::newRow("IPv6 literal keeps its brackets")
        << QStringLiteral("[FE80::1]:81") << false << QStringLiteral("http://[fe80::1]:81");
    // uploadPage is false here, so the path in the result comes from the address text alone.
    QTest::newRow("upload path reported by the device itself is its upload page")
        << QStringLiteral("10.0.0.7/mpfsupload") << false
        << QStringLiteral("http://10.0.0.7/mpfsupload");
  }

  void shouldBuildTheDevicePageUrl() {
    QFETCH(QString, ipAddress);
    QFETCH(bool, uploadPage);
    QFETCH(QString, url);

    const QUrl built = deviceUrl(ipAddress, uploadPage);
    QCOMPARE(urlText(built), url);
    QCOMPARE(built.scheme(), QStringLiteral("http"));
  }

  void shouldRefuseTextThatIsNotAUri_data() {
    QTest::addColumn<QString>("ipAddress");
    // Empty where the parser gives the reason in its own words.
    QTest::addColumn<QString>("reason");

    QTest::newRow("port that is not a number") << QStringLiteral("10.0.0.7:abc") << QString();
    QTest::newRow("port above 65535") << QStringLiteral("10.0.0.7:99999") << QString();
    QTest::newRow("space inside the host") << QStringLiteral("10.0 .0.7") << QString();
    // Texts that parse, but whose URL would not open the page of the host the table shows.
    QTest::newRow("port text with @ makes the shown address a user name")
        << QStringLiteral("10.231.0.2:@evil.example") << QStringLiteral("Unexpected user info");
    QTest::newRow("empty user info before the host")
        << QStringLiteral("@10.0.0.7") << QStringLiteral("Unexpected user info");
    QTest::newRow("fragment would swallow the upload path")
        << QStringLiteral("1.2.3.4#") << QStringLiteral("Unexpected fragment");
    QTest::newRow("query would swallow the upload path")
        << QStringLiteral("1.2.3.4?x") << QStringLiteral("Unexpected query");
    QTest::newRow("empty address leaves no host") << QString() << QStringLiteral("Empty host");
    // /x/.. resolves to the root, yet the row must fail: a path is refused even when its dot
    // segments cancel out.
    QTest::newRow("path of the device's choosing")
        << QStringLiteral("10.0.0.7/x/..") << QStringLiteral("Unexpected path");
    QTest::newRow("non-ASCII path")
        << QStringLiteral("10.0.0.7/caf\u00E9") << QStringLiteral("Unexpected path");
  }

  void shouldRefuseTextThatIsNotAUri() {
    QFETCH(QString, ipAddress);
    QFETCH(QString, reason);

    for (const bool uploadPage : {false, true}) {
      const QString text = QStringLiteral("http://") + ipAddress +
                           (uploadPage ? QStringLiteral("/mpfsupload") : QString());
      try {
        (void)deviceUrl(ipAddress, uploadPage);
        // Reached only when deviceUrl returns normally; the failure ends the method, so the second
        // round is not tried.
        QFAIL("no error for a text that is not a URI");
      } catch (const UrlParseError &error) {
        const QString message = QString::fromUtf8(error.what());
        const QString opening = QStringLiteral("Invalid URI ") + text + QStringLiteral(" (");
        QVERIFY2(message.startsWith(opening) && message.endsWith(u')'), qPrintable(message));
        // The check above has proved both ends of the message, so these cuts leave just the
        // reason, such as Empty host.
        const QString given = message.mid(opening.size()).chopped(1);
        if (reason.isEmpty()) {
          // The parser's reason, without its own echo of the text.
          QVERIFY2(!given.isEmpty() && !given.contains(text), qPrintable(message));
        } else {
          QCOMPARE(given, reason);
        }
      }
    }
  }
};

QTEST_APPLESS_MAIN(TestDeviceUrl)
#include "tst_device_url.moc"
