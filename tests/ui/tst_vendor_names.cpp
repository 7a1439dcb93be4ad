// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "page_fixture.hpp"

#include <QAccessible>
#include <QSignalSpy>
#include <QTemporaryDir>

using vostrel::VendorNames;
using vostrel::test::announcement;
using vostrel::test::Page;

namespace {

const QString kRegistries = QStringLiteral(VOSTREL_VENDOR_FIXTURES_DIR);
// Zero-based, so this is the third column of the table.
constexpr int kMacColumn = 2;

// The description a screen reader reads for a cell, through Qt's accessibility layer.
QString accessibleDescription(const Page &p, int row, int column) {
  // Goes through the view's accessible table rather than the model, so it also covers the path
  // from the view to assistive tools. A cell that isn't found reads as an empty description.
  QAccessibleInterface *table = QAccessible::queryAccessibleInterface(p.table);
  QAccessibleInterface *cell = table->tableInterface()->cellAt(row, column);
  return cell != nullptr ? cell->text(QAccessible::Description) : QString();
}

} // namespace

// The manufacturer named in the MAC cell's tooltip and accessible description.
class TestVendorNames : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldNameTheManufacturerOfEachMac_data() {
    QTest::addColumn<QByteArray>("mac");
    QTest::addColumn<QString>("vendor");

    // The rows also vary the separators and letter case. An empty vendor means that no tooltip is
    // expected at all.
    QTest::newRow("24-bit prefix, colons") << QByteArray("00:11:22:33:44:55") << "Alpha Boards Ltd";
    // The prefixes nest: 3C4D5E is 24 bits, 3C4D5E7 is 28 and 3C4D5E7A1 is 36. This address
    // continues with 71, so it matches the 28-bit entry but not the 36-bit one.
    QTest::newRow("28-bit prefix wins over its 24-bit one, dashes")
        << QByteArray("3c-4d-5e-71-00-01") << "Gamma Sensors";
    QTest::newRow("36-bit prefix wins over both, no separators")
        << QByteArray("3C4D5E7A1FFF") << "Delta Tiny Devices";
    // The first octet, 02, has the locally administered bit set, so the expected text says so
    // instead of naming a manufacturer.
    QTest::newRow("locally administered")
        << QByteArray("02:1A:2B:00:00:01") << "Locally administered address (not registered)";
    QTest::newRow("unregistered prefix: no line") << QByteArray("00:00:01:00:00:01") << QString();
    QTest::newRow("not a MAC: no line") << QByteArray("board-7") << QString();
  }

  void shouldNameTheManufacturerOfEachMac() {
    QFETCH(QByteArray, mac);
    QFETCH(QString, vendor);

    Page p;
    QVERIFY(p.ready());
    auto *vendors = p.model().findChild<VendorNames *>();
    QVERIFY(vendors != nullptr);
    // Set before any device is delivered, because the first listed device starts the reading.
    vendors->setDirectory(kRegistries);
    QSignalSpy loaded(vendors, &VendorNames::loaded);
    QSignalSpy changed(&p.model(), &QAbstractItemModel::dataChanged);
    // Gives any queued load a chance to run, so that the next check would catch one started too
    // early.
    QCoreApplication::processEvents();
    // Nothing is read before a device is listed.
    QVERIFY(!vendors->isLoaded());

    p.deliver(announcement("dev", mac));
    // The wait counts only signals emitted after it begins, so loading has to finish after the
    // delivery has returned.
    QVERIFY(loaded.wait());

    const QModelIndex cell = p.model().index(0, kMacColumn);
    QCOMPARE(p.model().data(cell, Qt::ToolTipRole).toString(), vendor);
    QCOMPARE(p.model().data(cell, Qt::AccessibleDescriptionRole).toString(), vendor);
    // An invalid value and an empty string both convert to empty text above; this tells them
    // apart, since no vendor must mean no tooltip.
    QCOMPARE(p.model().data(cell, Qt::ToolTipRole).isValid(), !vendor.isEmpty());
    QCOMPARE(accessibleDescription(p, 0, kMacColumn), vendor);
    QVERIFY(!p.model().data(p.model().index(0, 1), Qt::ToolTipRole).isValid());
    // Views learn that the tooltips arrived.
    QVERIFY(!changed.isEmpty());
    // The third argument of dataChanged lists the roles that changed.
    const auto roles = changed.last().at(2).value<QList<int>>();
    QVERIFY(roles.contains(Qt::ToolTipRole) && roles.contains(Qt::AccessibleDescriptionRole));
  }

  void shouldShowNoVendorLineAndNoErrorWithoutTheRegistries() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    Page p;
    QVERIFY(p.ready());
    auto *vendors = p.model().findChild<VendorNames *>();
    QVERIFY(vendors != nullptr);
    vendors->setDirectory(empty.path());
    QSignalSpy loaded(vendors, &VendorNames::loaded);
    // Taken once the page is ready, so start-up lines don't count towards the difference.
    const auto consoleBefore = p.console.lines.size();

    p.deliver(announcement("dev", "00:11:22:33:44:55"));
    // Loading is still reported as finished when the directory holds no registries.
    QVERIFY(loaded.wait());

    QVERIFY(!p.model().data(p.model().index(0, kMacColumn), Qt::ToolTipRole).isValid());
    QVERIFY(!p.console.anyStartsWith(QStringLiteral("Unhandled error")));
    QCOMPARE(p.console.lines.size(), consoleBefore + 1); // the received answer, nothing more
  }
};

QTEST_MAIN(TestVendorNames)
#include "tst_vendor_names.moc"
