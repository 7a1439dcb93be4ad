// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "page_fixture.hpp"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

using vostrel::ExportFormat;
using vostrel::test::announcement;
using vostrel::test::macOf;
using vostrel::test::Page;

namespace {

// Makes saves fail on a real file system and checks that the old file survives byte for byte, that
// the message names the cause and that no partial file stays behind. Before each data row init
// mounts a fresh 16 KiB tmpfs on disk_; the test prepares files there, calls saveListTo and looks
// at the message box and the folder; cleanup unmounts it. initTestCase must pass first, since it
// keeps the mounts out of the machine's own namespace.
const QByteArray kOld = QByteArray("\"IP Address\"\r\n") + QByteArray(1000, 'o');

// The fallback text differs from an empty file and from kOld, so a file that cannot be read fails
// the comparison.
QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

// The flush counts as part of the write: QFile buffers, so a full disk may show only then.
bool writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// The link's text identifies the namespace, so equal texts for two processes mean that they share
// one.
QString mountNamespaceOf(const char *process) {
  return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/mnt").arg(QLatin1String(process)));
}

// `count` devices whose CSV rows are about 150 bytes each.
void listDevices(const Page &p, int count) {
  // Addresses run from .1 to .250 and then repeat: n = 250 gives .1 again. The rows stay apart by
  // their MAC addresses.
  for (int n = 0; n < count; ++n) {
    p.deliver(announcement("board-" + QByteArray::number(n), macOf(n).toLatin1(),
                           "firmware " + QByteArray(100, 'v')),
              QStringLiteral("192.168.1.%1").arg(n % 250 + 1));
  }
}

} // namespace

// Save List on real file systems that fail as disks do: a tiny tmpfs that fills up, and one
// mounted read-only. The mounts are made in the private mount namespace that the test runs in
// (unshare -m, as root), and go away with it.
class TestDeviceListFile : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    QVERIFY2(::geteuid() == 0, "needs root to mount its tmpfs: run it as ctest does, as root "
                               "under unshare -m");
    QVERIFY2(mountNamespaceOf("self") != mountNamespaceOf("1"),
             "refusing to mount in the machine's own mount namespace: run it under unshare -m");
  }

  void init() {
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(base_->isValid());
    disk_ = base_->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkdir(disk_));
    QVERIFY2(::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     "size=16k,mode=0755") == 0,
             std::strerror(errno));
  }

  void cleanup() {
    ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    // The folder can be deleted only after the unmount above, as a mount point cannot be removed.
    base_.reset();
  }

  void shouldKeepTheOldFileWhenTheDiskFills_data() {
    QTest::addColumn<int>("devices");
    QTest::newRow("40 rows, a few KiB more than is free") << 40;
    QTest::newRow("2000 rows, far more than the whole disk") << 2000;
  }

  void shouldKeepTheOldFileWhenTheDiskFills() {
    QFETCH(int, devices);
    const QString old = QDir(disk_).filePath(QStringLiteral("old.csv"));
    // With 4 KiB pages the filler takes two of the four pages and the old file one, leaving 4096
    // bytes; 40 rows of about 150 bytes need some 6000.
    QVERIFY(writeFile(QDir(disk_).filePath(QStringLiteral("filler")), QByteArray(8192, 'f')));
    QVERIFY(writeFile(old, kOld));
    Page p;
    QVERIFY(p.ready());
    listDevices(p, devices);
    QCOMPARE(p.model().rowCount(), devices);

    QVERIFY(!p.page->saveListTo(old, ExportFormat::Csv));

    auto *box = p.page->findChild<QMessageBox *>(QStringLiteral("saveFailedMessage"));
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), QStringLiteral("Could not save old.csv: No space left on device"));
    QCOMPARE(readAll(old), kOld);
    QCOMPARE(QDir(disk_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("filler"), QStringLiteral("old.csv")}));
    box->accept();
  }

  void shouldSayWhyAReadOnlyFolderTakesNoList_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("over a file there") << QStringLiteral("old.csv");
    QTest::newRow("as a new file") << QStringLiteral("new.csv");
  }

  void shouldSayWhyAReadOnlyFolderTakesNoList() {
    QFETCH(QString, name);
    const QString old = QDir(disk_).filePath(QStringLiteral("old.csv"));
    QVERIFY(writeFile(old, kOld));
    // The old file is written first, because nothing can be created after this. A remount changes
    // the existing mount, so source and type may be null.
    QVERIFY2(::mount(nullptr, QFile::encodeName(disk_).constData(), nullptr,
                     MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0,
             std::strerror(errno));
    Page p;
    QVERIFY(p.ready());
    listDevices(p, 2);

    QVERIFY(!p.page->saveListTo(QDir(disk_).filePath(name), ExportFormat::JsonLines));

    auto *box = p.page->findChild<QMessageBox *>(QStringLiteral("saveFailedMessage"));
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), QStringLiteral("Could not save %1: Read-only file system").arg(name));
    QCOMPARE(readAll(old), kOld);
    QCOMPARE(QDir(disk_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("old.csv")});
    box->accept();
  }

private:
  std::unique_ptr<QTemporaryDir> base_;
  QString disk_;
};

QTEST_MAIN(TestDeviceListFile)
#include "tst_device_list_file.moc"
