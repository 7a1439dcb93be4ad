// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "expect_list.hpp"

#include "core/device_list_writer.hpp"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <array>

using namespace vostrel;
using namespace vostrel::scan;

namespace {

const QString kFile = QStringLiteral("bench.txt");

// The boards of a list as "MAC@line" words, in order.
QString boardsOf(const ExpectList &list) {
  QStringList words;
  for (const ExpectedBoard &board : list.boards()) {
    words << QStringLiteral("%1@%2").arg(QString::fromStdString(board.mac)).arg(board.line);
  }
  return words.join(QLatin1Char(' '));
}

ExpectList parsed(const QByteArray &bytes) {
  QString error;
  std::optional<ExpectList> list = ExpectList::parse(bytes, kFile, error);
  if (!list) {
    qFatal("not parsed: %s", qPrintable(error));
  }
  return std::move(*list);
}

} // namespace

class ExpectListTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldNormaliseMacs_data();
  void shouldNormaliseMacs();
  void shouldReadEachFileForm_data();
  void shouldReadEachFileForm();
  void shouldReadBackWhatTheWritersWrite_data();
  void shouldReadBackWhatTheWritersWrite();
  void shouldRefuseWithASentenceThatNamesTheFile_data();
  void shouldRefuseWithASentenceThatNamesTheFile();
  void shouldReadAFileAndNameOneThatCannotBeRead();
  void shouldTellWhoIsMissingInFileOrder();
};

void ExpectListTest::shouldNormaliseMacs_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("mac");

  QTest::newRow("colon form in lower case")
      << QByteArray("02:5c:11:2a:00:07") << QByteArray("02:5C:11:2A:00:07");
  QTest::newRow("dash form") << QByteArray("02-5C-11-2A-00-07") << QByteArray("02:5C:11:2A:00:07");
  QTest::newRow("bare form in mixed case")
      << QByteArray("025c112A0007") << QByteArray("02:5C:11:2A:00:07");
  QTest::newRow("mixed separators are no MAC") << QByteArray("02:5C-11:2A:00:07") << QByteArray();
  QTest::newRow("dots are no separator") << QByteArray("02.5C.11.2A.00.07") << QByteArray();
  QTest::newRow("five pairs") << QByteArray("02:5C:11:2A:00") << QByteArray();
  QTest::newRow("a digit that is not hex") << QByteArray("02:5C:11:2A:00:0G") << QByteArray();
  QTest::newRow("short groups") << QByteArray("2:5C:11:2A:0:7:") << QByteArray();
  QTest::newRow("blanks around are not trimmed here")
      << QByteArray(" 025C112A0007") << QByteArray();
  QTest::newRow("bare form one digit short") << QByteArray("025C112A000") << QByteArray();
}

void ExpectListTest::shouldNormaliseMacs() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, mac);
  const std::optional<std::string> normalised = normalisedMac(text.toStdString());
  QCOMPARE(normalised.has_value(), !mac.isEmpty());
  if (normalised) {
    QCOMPARE(QByteArray::fromStdString(*normalised), mac);
  }
}

void ExpectListTest::shouldReadEachFileForm_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("boards");

  QTest::newRow("list with comments, blank lines, CRLF and every form")
      << QByteArray("# bench 3\r\n"
                    "02:5c:11:20:00:01\r\n"
                    "\r\n"
                    "   02-5C-11-20-00-02   # left rack\r\n"
                    "025C11200003\r\n")
      << QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:02@4 02:5C:11:20:00:03@5");
  QTest::newRow("a MAC listed twice counts once, by its first line")
      << QByteArray("02:5C:11:20:00:01\n02:5C:11:20:00:02\n025c11200001\n")
      << QStringLiteral("02:5C:11:20:00:01@1 02:5C:11:20:00:02@2");
  QTest::newRow("last line without a line end")
      << QByteArray("02:5C:11:20:00:01") << QStringLiteral("02:5C:11:20:00:01@1");
  QTest::newRow("CSV: a cell with a line break moves the later rows' lines")
      << QByteArray("\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\"\r\n"
                    "\"10.0.0.1\",\"two\r\nlines, \"\"quoted\"\"\",\"02:5C:11:20:00:01\",\"\"\r\n"
                    "\"10.0.0.2\",\"b\",\"02-5c-11-20-00-02\",\"x\"\r\n")
      << QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:02@4");
  QTest::newRow("CSV: a lower-case mac column, a byte-order mark and unquoted cells")
      << QByteArray("\xEF\xBB\xBFname,mac\nbench-1,02:5C:11:20:00:01\n\nbench-2, 025C11200002 \n")
      << QStringLiteral("02:5C:11:20:00:01@2 02:5C:11:20:00:02@4");
  QTest::newRow("JSON Lines: blank lines, other keys and a repeated board")
      << QByteArray("{\"ip\":\"10.0.0.1\",\"host\":\"a\",\"mac\":\"02:5c:11:20:00:01\"}\n"
                    "\n"
                    "{\"mac\":\"02-5C-11-20-00-02\",\"info\":\"{\\\"mac\\\":\\\"x\\\"}\"}\r\n"
                    "{\"mac\":\"025C11200001\"}\n")
      << QStringLiteral("02:5C:11:20:00:01@1 02:5C:11:20:00:02@3");
}

void ExpectListTest::shouldReadEachFileForm() {
  QFETCH(QByteArray, content);
  QFETCH(QString, boards);
  QCOMPARE(boardsOf(parsed(content)), boards);
}

void ExpectListTest::shouldReadBackWhatTheWritersWrite_data() {
  QTest::addColumn<int>("format");
  QTest::newRow("CSV as Save List, Copy All Rows and the scanner write it")
      << static_cast<int>(ExportFormat::Csv);
  QTest::newRow("JSON Lines as Save List and the scanner write it")
      << static_cast<int>(ExportFormat::JsonLines);
}

void ExpectListTest::shouldReadBackWhatTheWritersWrite() {
  QFETCH(int, format);
  const DeviceListWriter writer(static_cast<ExportFormat>(format),
                                {kInterfaceColumn, kSenderColumn});
  std::string out;
  writer.appendHeader(out);
  const std::array<std::optional<std::string>, 2> extras{std::string("eth0"),
                                                         std::string("10.0.0.1")};
  writer.appendRow(out, {"10.0.0.1", "=cmd|\"a,b\"\n", "02:5c:11:20:00:01", "\xe9 info"}, extras);
  writer.appendRow(out, {"10.0.0.2", "b", "02:5C:11:20:00:02", ""}, extras);
  const int firstRow = format == static_cast<int>(ExportFormat::Csv) ? 2 : 1;
  // The writers escape a line break inside a cell, so every row stays on one line.
  const int secondRow = firstRow + 1;
  QCOMPARE(
      boardsOf(parsed(QByteArray::fromStdString(out))),
      QStringLiteral("02:5C:11:20:00:01@%1 02:5C:11:20:00:02@%2").arg(firstRow).arg(secondRow));
}

void ExpectListTest::shouldRefuseWithASentenceThatNamesTheFile_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("error");

  const QString none = QStringLiteral("--expect: bench.txt holds no MAC address.");
  QTest::newRow("an empty file") << QByteArray() << none;
  QTest::newRow("comments and blanks only") << QByteArray("# none yet\n\n   \n") << none;
  QTest::newRow("a CSV header without rows")
      << QByteArray("\"IP Address\",\"MAC Address\"\r\n") << none;
  QTest::newRow("a line of a list that is no MAC")
      << QByteArray("02:5C:11:20:00:01\n\n02:5C:11\n")
      << QStringLiteral("--expect: bench.txt line 3: \"02:5C:11\" is not a MAC address.");
  QTest::newRow("a MAC with a name after it")
      << QByteArray("02:5C:11:20:00:01 bench-1\n")
      << QStringLiteral(
             "--expect: bench.txt line 1: \"02:5C:11:20:00:01 bench-1\" is not a MAC address.");
  QTest::newRow("a long wrong line is cut")
      << QByteArray(100, 'x')
      << QStringLiteral("--expect: bench.txt line 1: \"%1\u2026\" is not a MAC address.")
             .arg(QString(40, QLatin1Char('x')));
  QTest::newRow("a JSON line that is no object")
      << QByteArray("{\"mac\":\"02:5C:11:20:00:01\"}\n[1]\n")
      << QStringLiteral("--expect: bench.txt line 2: not a JSON object.");
  QTest::newRow("a JSON line cut short")
      << QByteArray("{\"mac\":\"02:5C:11:20:00:01\"\n")
      << QStringLiteral("--expect: bench.txt line 1: not a JSON object.");
  QTest::newRow("a JSON object without a mac text")
      << QByteArray("{\"mac\":\"02:5C:11:20:00:01\"}\n{\"mac\":7}\n")
      << QStringLiteral("--expect: bench.txt line 2: no \"mac\" text.");
  QTest::newRow("a CSV row without the MAC cell")
      << QByteArray("ip,host,mac\n10.0.0.1,a,02:5C:11:20:00:01\n10.0.0.2,b\n")
      << QStringLiteral("--expect: bench.txt line 3: the row has no MAC address cell.");
  QTest::newRow("a CSV row whose MAC cell is empty")
      << QByteArray("ip,mac\n10.0.0.1,\n")
      << QStringLiteral("--expect: bench.txt line 2: \"\" is not a MAC address.");
  QTest::newRow("a CSV quote that never closes")
      << QByteArray("ip,mac\n10.0.0.1,02:5C:11:20:00:01\n\"10.0.0.2,02:5C:11:20:00:02\n")
      << QStringLiteral("--expect: bench.txt line 3: a quoted cell opens here and never ends.");
}

void ExpectListTest::shouldRefuseWithASentenceThatNamesTheFile() {
  QFETCH(QByteArray, content);
  QFETCH(QString, error);
  QString said;
  QVERIFY(!ExpectList::parse(content, kFile, said));
  QCOMPARE(said, error);
}

void ExpectListTest::shouldReadAFileAndNameOneThatCannotBeRead() {
  QTemporaryFile file;
  QVERIFY(file.open());
  file.write("02:5C:11:20:00:09\n");
  file.close();
  QString error;
  const std::optional<ExpectList> list = ExpectList::read(file.fileName(), error);
  QVERIFY2(list, qPrintable(error));
  QCOMPARE(list->fileName(), file.fileName());
  QCOMPARE(boardsOf(*list), QStringLiteral("02:5C:11:20:00:09@1"));

  const QTemporaryDir dir;
  const QString absent = dir.filePath(QStringLiteral("absent.txt"));
  QVERIFY(!ExpectList::read(absent, error));
  QVERIFY2(error.startsWith(QStringLiteral("--expect: cannot read %1: ").arg(absent)),
           qPrintable(error));
  QVERIFY(!ExpectList::read(dir.path(), error));
  QVERIFY2(error.startsWith(QStringLiteral("--expect: cannot read %1").arg(dir.path())),
           qPrintable(error));
}

void ExpectListTest::shouldTellWhoIsMissingInFileOrder() {
  ExpectCheck check(parsed("# bench\n"
                           "02:5C:11:20:00:03\n"
                           "02:5C:11:20:00:01\n"
                           "02:5C:11:20:00:07\n"
                           "02:5C:11:20:00:02\n"));
  QVERIFY(!check.allAnswered());
  QVERIFY(check.noteAnswer("02-5c-11-20-00-01"));
  QVERIFY(check.noteAnswer("02:5C:11:20:00:01"));
  QVERIFY(!check.noteAnswer("02:5C:11:20:00:99"));
  QVERIFY(!check.noteAnswer("not a mac"));
  QVERIFY(check.noteAnswer("025C11200002"));
  QCOMPARE(check.missingLines(),
           QStringList({QStringLiteral("Missing: 02:5C:11:20:00:03 (bench.txt line 2)"),
                        QStringLiteral("Missing: 02:5C:11:20:00:07 (bench.txt line 4)")}));
  QVERIFY(!check.allAnswered());
  QVERIFY(check.noteAnswer("02:5c:11:20:00:07"));
  QVERIFY(check.noteAnswer("02:5c:11:20:00:03"));
  QVERIFY(check.allAnswered());
  QVERIFY(check.missing().empty());
  QVERIFY(check.missingLines().isEmpty());
}

QTEST_GUILESS_MAIN(ExpectListTest)
#include "tst_expect_list.moc"
