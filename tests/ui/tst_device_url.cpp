#include "ui/device_url.hpp"

#include <QTest>

using vostrel::deviceUrl;
using vostrel::UrlParseError;
using vostrel::urlText;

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
    QTest::newRow("default port with leading zero is dropped")
        << QStringLiteral("10.0.0.7:080") << true << QStringLiteral("http://10.0.0.7/mpfsupload");
    QTest::newRow("empty port and its colon are dropped")
        << QStringLiteral("10.0.0.7:") << false << QStringLiteral("http://10.0.0.7");
    QTest::newRow("host name is lower-cased as a registered name")
        << QStringLiteral("Device.Local") << false << QStringLiteral("http://device.local");
    QTest::newRow("non-ASCII path characters are percent-encoded as UTF-8")
        << QStringLiteral("10.0.0.7/caf\u00E9") << false
        << QStringLiteral("http://10.0.0.7/caf%C3%A9");
    QTest::newRow("dot segments are kept as the address gives them")
        << QStringLiteral("10.0.0.7/x/..") << false << QStringLiteral("http://10.0.0.7/x/..");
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
    QTest::addColumn<QString>("message");

    QTest::newRow("port that is not a number")
        << QStringLiteral("10.0.0.7:abc")
        << QStringLiteral("Invalid URI http://10.0.0.7:abc (Invalid port or port number out of "
                          "range)");
    QTest::newRow("port above 65535") << QStringLiteral("10.0.0.7:99999")
                                      << QStringLiteral("Invalid URI http://10.0.0.7:99999 "
                                                        "(Invalid port or port number out of "
                                                        "range)");
    QTest::newRow("space inside the host")
        << QStringLiteral("10.0 .0.7")
        << QStringLiteral("Invalid URI http://10.0 .0.7 (Invalid hostname (contains invalid "
                          "characters))");
  }

  void shouldRefuseTextThatIsNotAUri() {
    QFETCH(QString, ipAddress);
    QFETCH(QString, message);

    for (const bool uploadPage : {false, true}) {
      try {
        (void)deviceUrl(ipAddress, uploadPage);
        QFAIL("no error for a text that is not a URI");
      } catch (const UrlParseError &error) {
        const QString expected =
            uploadPage ? QString(message).replace(ipAddress + u' ',
                                                  ipAddress + QStringLiteral("/mpfsupload "))
                       : message;
        QCOMPARE(QString::fromUtf8(error.what()), expected);
      }
    }
  }
};

QTEST_APPLESS_MAIN(TestDeviceUrl)
#include "tst_device_url.moc"
