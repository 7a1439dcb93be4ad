// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "scan_output.hpp"
#include "target_addresses.hpp"

#include "core/device_list.hpp"

#include <QTest>

#include <string>
#include <vector>

using namespace vostrel;
using namespace vostrel::scan;

namespace {

// What a row shows besides its device record and the time it was seen. An empty interfaceName
// means the system gave none, and an empty warning means there is nothing to warn about.
struct Origin {
  std::string interfaceName;
  std::string from;
  std::string warning;
};

// A device list with its side data, so a test can go from records to printed text. origins and
// seen run parallel to devices: entry i in each belongs to row i, and add() is what keeps the
// three in step.
struct Listed {
  DeviceList devices;
  std::vector<Origin> origins;
  std::vector<std::string> seen;

  void add(DeviceRecord record, Origin origin = {"eth0", "10.0.0.1", ""},
           std::string lastSeen = {}) {
    // The record is moved into the list, so only the merge result may be used afterwards. It tells
    // whether a row was added and, if not, which existing row was meant.
    const DeviceList::MergeResult merged = devices.merge(std::move(record));
    if (merged.change == DeviceList::Change::Appended) {
      origins.push_back(std::move(origin));
      seen.push_back(std::move(lastSeen));
    } else {
      // No row was added, so pushing here would shift the later entries out of step. The existing
      // row takes over the origin and time of the latest answer.
      origins[merged.row] = std::move(origin);
      seen[merged.row] = std::move(lastSeen);
    }
  }

  // Fills a row as the scanner's row filler does: the record and what is known of its answer.
  [[nodiscard]] ScanRowSource source() const {
    // Captures this, and row.record points into devices, so the function and the rows it fills
    // must not outlive this object.
    return [this](std::size_t index, ScanRow &row) {
      row.record = &devices.at(index);
      row.interfaceName = Utf8Text(origins.at(index).interfaceName);
      row.from = origins.at(index).from;
      row.warning = Utf8Text(origins.at(index).warning);
      row.seen = seen.at(index);
    };
  }

  [[nodiscard]] std::vector<std::size_t> order(SortOrder sort = SortOrder::Arrival,
                                               std::size_t limit = 100) const {
    // Yields row indexes rather than records, at most limit of them. Tests with more than 100
    // devices must pass their own limit.
    return printOrder(
        devices.size(), [this](std::size_t i) -> const DeviceRecord & { return devices.at(i); },
        sort, limit);
  }

  [[nodiscard]] std::vector<ScanRow> rows(SortOrder sort = SortOrder::Arrival,
                                          std::size_t limit = 100) const {
    return collectRows(order(sort, limit), source());
  }

  // Standard output of a scan that found these devices.
  [[nodiscard]] std::string text(OutputFormat format, SortOrder sort = SortOrder::Arrival,
                                 std::size_t limit = 100) const {
    std::string out;
    // The sink returns true to ask for more. If the writer still reports failure, the caller gets
    // "(refused)" instead of partial text, so a comparison fails visibly.
    const bool written =
        writeResults(order(sort, limit), source(), format, [&out](std::string_view bytes) {
          out.append(bytes);
          return true;
        });
    return written ? out : "(refused)";
  }
};

std::string hostsInOrder(const std::vector<ScanRow> &rows) {
  std::string hosts;
  for (const ScanRow &row : rows) {
    // The comma depends on whether anything has been written yet, so the first row needs a host
    // name that is not empty.
    hosts += (hosts.empty() ? "" : ",") + row.record->hostName;
  }
  return hosts;
}

// Reads the bytes as UTF-8. Comparing as QString lets a failed QCOMPARE show both texts.
QString q(const std::string &text) {
  return QString::fromStdString(text);
}

} // namespace

// Tests the steps from targets to addresses and from device records to output text. Most tests
// fill a Listed, which runs the real ordering and writing functions into a string, and compare the
// result exactly or at its telling ends.
class ScanOutputTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void shouldExpandTargets_data();
  void shouldExpandTargets();
  void shouldOrderRows_data();
  void shouldOrderRows();
  void shouldAlignTheTableAndEscapeEveryCell();
  void shouldNotPadEveryLineToOneHugeCell();
  void shouldPrintNoTableWithoutDevices();
  void shouldAddInterfaceSenderAndTimeToTheWriters();
  void shouldCarryTheWarningInEveryFormat();
  void shouldStreamALargeListInWholeLines();
};

void ScanOutputTest::shouldExpandTargets_data() {
  QTest::addColumn<QStringList>("targets");
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");

  const auto row = [](const char *name, std::initializer_list<const char *> targets, int count,
                      const char *first, const char *last) {
    QStringList list;
    for (const char *target : targets) {
      list.append(QString::fromLatin1(target));
    }
    QTest::newRow(name) << list << count << QString::fromLatin1(first) << QString::fromLatin1(last);
  };
  // 256 addresses less the first and the last leave 254.
  row("a /24 leaves out its network and broadcast addresses", {"10.5.6.0/24"}, 254, "10.5.6.1",
      "10.5.6.254");
  // The block is .4 to .7; without its two ends, .5 and .6 remain.
  row("a /30 has two hosts", {"10.5.6.4/30"}, 2, "10.5.6.5", "10.5.6.6");
  // Taking away both ends would leave nothing of a /31, so the rule for larger ranges does not
  // apply to it.
  row("a /31 is two hosts of a point-to-point link", {"10.5.6.4/31"}, 2, "10.5.6.4", "10.5.6.5");
  row("a /32 is the address", {"10.5.6.7/32"}, 1, "10.5.6.7", "10.5.6.7");
  row("a /16 is the largest", {"172.20.0.0/16"}, 65534, "172.20.0.1", "172.20.255.254");
  row("overlapping targets send once to each address, in the order given",
      {"10.5.6.9", "10.5.6.8/30", "10.5.6.10"}, 2, "10.5.6.9", "10.5.6.10");
  row("a range that ends at the top of the address space", {"223.255.255.0/24"}, 254,
      "223.255.255.1", "223.255.255.254");
}

void ScanOutputTest::shouldExpandTargets() {
  QFETCH(QStringList, targets);
  QFETCH(int, count);
  QFETCH(QString, first);
  QFETCH(QString, last);
  std::vector<TargetRange> ranges;
  for (const QString &text : targets) {
    const TargetParse parsed = parseTarget(text.toStdString());
    // Returns from the test when parsing failed, so the dereference below never meets an empty
    // range.
    QVERIFY2(parsed.range.has_value(), parsed.error.c_str());
    ranges.push_back(*parsed.range);
  }
  const std::vector<std::uint32_t> addresses = expandTargets(ranges);
  // Has to come before front() and back(), which are undefined on an empty vector; each row
  // expects at least one address, so an empty result ends the test here.
  QCOMPARE(static_cast<int>(addresses.size()), count);
  QCOMPARE(q(formatIpv4(addresses.front())), first);
  QCOMPARE(q(formatIpv4(addresses.back())), last);
}

void ScanOutputTest::shouldOrderRows_data() {
  QTest::addColumn<int>("order");
  QTest::addColumn<QString>("hosts");

  QTest::newRow("arrival keeps the order of first answers")
      << static_cast<int>(SortOrder::Arrival) << QStringLiteral("d,B,a,c,e");
  QTest::newRow("ip compares addresses as numbers, other text after them")
      << static_cast<int>(SortOrder::Ip) << QStringLiteral("a,c,B,e,d");
  // B ends in 0A and a in 0a, which compare equal, so B stays first because it arrived first. Then
  // follow 0c, 0f and ff.
  QTest::newRow("mac ignores letter case, ties keep arrival order")
      << static_cast<int>(SortOrder::Mac) << QStringLiteral("B,a,c,d,e");
  // Comparing raw bytes would put "B" before "a", since capitals have the lower codes.
  QTest::newRow("host ignores letter case")
      << static_cast<int>(SortOrder::Host) << QStringLiteral("a,B,c,d,e");
}

void ScanOutputTest::shouldOrderRows() {
  QFETCH(int, order);
  QFETCH(QString, hosts);
  Listed listed;
  // The records are chosen to create ties: B and a share a MAC address apart from letter case, and
  // a and c share an IP address, yet all five are expected as rows of their own.
  listed.add({"not-an-address", "d", "02:00:00:00:00:0f", ""});
  listed.add({"10.0.0.10:8080", "B", "02:00:00:00:00:0A", ""});
  listed.add({"10.0.0.9", "a", "02:00:00:00:00:0a", ""});
  listed.add({"10.0.0.9", "c", "02:00:00:00:00:0c", ""});
  listed.add({"also-text", "e", "02:00:00:00:00:ff", ""});
  const std::vector<ScanRow> rows = listed.rows(static_cast<SortOrder>(order));
  QCOMPARE(q(hostsInOrder(rows)), hosts);
}

void ScanOutputTest::shouldAlignTheTableAndEscapeEveryCell() {
  Listed listed;
  listed.add({"10.0.0.2", "short", "02:00:00:00:00:01", "Info"}, {"eth0", "10.0.0.2", ""});
  // ESC, CR, LF and a byte past 0x7F: no raw control reaches the terminal, 0xE9 is one "é".
  listed.add({"10.0.0.30", "evil\x1b[2J\r\n\xe9", "02:00:00:00:00:02", "x\ty"},
             {"", "10.0.0.30", ""});
  const std::string table = listed.text(OutputFormat::Table);
  // Widths count characters after escaping, not bytes. The escaped host name has 16 characters,
  // its "é" taking two bytes but one column, so with the gap of two the next column starts 18
  // further on. The last line ends right after its info, since an empty interface leaves no
  // trailing spaces.
  const std::string expected =
      "IP Address  Host Name         MAC Address        Other Info  Interface\n"
      "10.0.0.2    short             02:00:00:00:00:01  Info        eth0\n"
      "10.0.0.30   evil\\x1b[2J\\r\\n\xc3\xa9  02:00:00:00:00:02  x\\ty\n";
  QCOMPARE(q(table), q(expected));
}

void ScanOutputTest::shouldNotPadEveryLineToOneHugeCell() {
  Listed listed;
  listed.add({"10.0.0.2", std::string(60'000, 'h'), "02:00:00:00:00:01", "a"});
  listed.add({"10.0.0.3", "b", "02:00:00:00:00:02", "a"});
  const std::string table = listed.text(OutputFormat::Table);
  // Searching from size() - 2 steps over the final newline, so the match is the one before the
  // last line.
  const std::string last = table.substr(table.rfind('\n', table.size() - 2) + 1);
  // The column is capped at kMaxAlignedWidth. "b" uses one of those places, leaving
  // kMaxAlignedWidth - 1 spaces plus the gap of two, which makes kMaxAlignedWidth + 1.
  QCOMPARE(q(last), q("10.0.0.3    b" + std::string(kMaxAlignedWidth + 1, ' ') +
                      "02:00:00:00:00:02  a           eth0\n"));
  // The huge cell is 60,000 bytes by itself, so the limit leaves no room for even one other line
  // padded to match it.
  QVERIFY(table.size() < 61'000);
}

void ScanOutputTest::shouldPrintNoTableWithoutDevices() {
  const Listed none;
  QCOMPARE(q(none.text(OutputFormat::Table)), QString());
  QCOMPARE(q(none.text(OutputFormat::JsonLines)), QString());
  // CSV keeps its header line without any rows, while the other two formats write nothing.
  QVERIFY(q(none.text(OutputFormat::Csv)).startsWith(QLatin1String("\"IP Address\"")));
}

void ScanOutputTest::shouldAddInterfaceSenderAndTimeToTheWriters() {
  Listed listed;
  listed.add({"10.0.0.2", "h", "02:00:00:00:00:01", "i"}, {"eth1", "10.0.0.7", ""},
             "2026-12-15T14:03:22.123Z");
  listed.add({"10.0.0.3", "g", "02:00:00:00:00:02", "j"}, {"", "10.0.0.3", ""},
             "2026-12-15T14:03:23.004Z");
  const QString json = q(listed.text(OutputFormat::JsonLines));
  const QStringList lines = json.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Checked before indexing, so a missing line fails here instead of reading past the list.
  QCOMPARE(lines.size(), 2);
  QCOMPARE(lines[0],
           QStringLiteral("{\"ip\":\"10.0.0.2\",\"host\":\"h\",\"mac\":\"02:00:00:00:00:01\","
                          "\"info\":\"i\",\"interface\":\"eth1\",\"from\":\"10.0.0.7\","
                          "\"seen\":\"2026-12-15T14:03:22.123Z\"}"));
  // An interface the system did not name is left out rather than written empty.
  QVERIFY2(!lines[1].contains(QLatin1String("interface")), qPrintable(lines[1]));
  // Ending the object right after "seen" also shows that no "warning" key is written for a row
  // without one.
  QVERIFY2(lines[1].endsWith(QLatin1String(",\"seen\":\"2026-12-15T14:03:23.004Z\"}")),
           qPrintable(lines[1]));
  const QStringList csv =
      q(listed.text(OutputFormat::Csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QCOMPARE(csv.size(), 3);
  QCOMPARE(csv[0], QStringLiteral("\"IP Address\",\"Host Name\",\"MAC Address\",\"Other Info\","
                                  "\"Interface\",\"From\",\"Last Seen\",\"Warning\""));
  // CSV fields are found by position, so an unknown interface and an absent warning stay as empty
  // quoted fields, where JSON drops the key.
  QCOMPARE(csv[2],
           QStringLiteral("\"10.0.0.3\",\"g\",\"02:00:00:00:00:02\",\"j\",\"\",\"10.0.0.3\","
                          "\"2026-12-15T14:03:23.004Z\",\"\""));
}

void ScanOutputTest::shouldCarryTheWarningInEveryFormat() {
  // As the window words it: a quoted device text whose control character shows as U+FFFD.
  const std::string warning =
      "Also answered by 02:00:00:00:00:02 (tw\xef\xbf\xbdin\xe2\x80\xa6 caf\xc3\xa9)";
  Listed listed;
  listed.add({"10.0.0.2", "h", "02:00:00:00:00:01", "i"}, {"eth0", "10.0.0.2", warning});
  listed.add({"10.0.0.3", "g", "02:00:00:00:00:03", "j"}, {"eth0", "10.0.0.3", ""});
  const std::vector<ScanRow> rows = listed.rows();

  const std::string table = listed.text(OutputFormat::Table);
  const QStringList lines = q(table).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 3);
  QVERIFY2(lines[1].startsWith(QLatin1String("! 10.0.0.2  ")), qPrintable(lines[1]));
  QVERIFY2(lines[2].startsWith(QLatin1String("10.0.0.3    ")), qPrintable(lines[2]));
  // The table has no room for the warning text, so it is printed separately, tied to its row by
  // the same "!" with the IP and MAC addresses. The second device has no warning and adds no line.
  QCOMPARE(q(tableFootnotes(rows)), q("! 10.0.0.2 (02:00:00:00:00:01): " + warning + "\n"));

  const QStringList json =
      q(listed.text(OutputFormat::JsonLines)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QVERIFY2(json[0].endsWith(QStringLiteral(",\"warning\":\"Also answered by 02:00:00:00:00:02 "
                                           "(tw\uFFFDin\u2026 caf\u00e9)\"}")),
           qPrintable(json[0]));
  QVERIFY2(!json[1].contains(QLatin1String("warning")), qPrintable(json[1]));
  const QStringList csv =
      q(listed.text(OutputFormat::Csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  QVERIFY2(csv[1].endsWith(QStringLiteral(
               ",\"Also answered by 02:00:00:00:00:02 (tw\uFFFDin\u2026 caf\u00e9)\"")),
           qPrintable(csv[1]));
  // The two empty fields at the end are the time, which add() left empty, and the warning.
  QVERIFY2(csv[2].endsWith(QLatin1String(",\"10.0.0.3\",\"\",\"\"")), qPrintable(csv[2]));
  // A limit of 0 selects no rows, so a warning on a device that is not printed gives no footnote.
  QCOMPARE(q(tableFootnotes(listed.rows(SortOrder::Arrival, 0))), QString());
}

void ScanOutputTest::shouldStreamALargeListInWholeLines() {
  // Some 600 KiB of rows: written in pieces, each of whole lines, that add up to the same text.
  Listed listed;
  for (int i = 0; i < 3000; ++i) {
    // The divisions give each device its own IP and MAC address, so none merges into an earlier
    // row; the last, i = 2999, is 10.1.11.250. One row in seven has a warning, so line lengths
    // vary.
    listed.add({"10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1),
                "board-" + std::to_string(i),
                "02:00:00:00:" + std::to_string(10 + i / 100) + ":" + std::to_string(10 + i % 100),
                std::string(180, 'x')},
               {"eth0", "10.0.0.1", i % 7 == 0 ? "Also answered by 02:00:00:00:00:01" : ""},
               "2026-12-15T14:03:22.123Z");
  }
  // The default limit of 100 would cut the list short.
  const std::vector<std::size_t> order = listed.order(SortOrder::Arrival, 3000);
  const ScanRowSource source = listed.source();
  for (const OutputFormat format : {OutputFormat::JsonLines, OutputFormat::Csv}) {
    std::vector<std::string> pieces;
    QVERIFY(writeResults(order, source, format, [&pieces](std::string_view bytes) {
      // Copies the bytes, so the check does not rely on the view staying valid after the call.
      pieces.emplace_back(bytes);
      return true;
    }));
    QVERIFY2(pieces.size() >= 2, qPrintable(QString::number(pieces.size())));
    std::string joined;
    for (const std::string &piece : pieces) {
      // A piece may pass kOutputPieceBytes because lines are not split; 1024 is more than one of
      // these rows takes.
      QVERIFY(piece.size() <= kOutputPieceBytes + 1024);
      QCOMPARE(piece.back(), '\n');
      joined += piece;
    }
    // Every row once, after the CSV's header.
    const qsizetype lines = q(joined).count(QLatin1Char('\n'));
    // No text in these rows contains a line feed, so counting them counts the lines, with one more
    // for the CSV header.
    QCOMPARE(lines, format == OutputFormat::Csv ? 3001 : 3000);
    QVERIFY(joined.find("board-2999\"") != std::string::npos);

    // A reader that fails is not offered the rest.
    int offered = 0;
    QVERIFY(!writeResults(order, source, format, [&offered](std::string_view) {
      ++offered;
      return false;
    }));
    // The same output took at least two pieces above, so a count of 1 means the writer stopped at
    // the refusal and did not simply run out of data.
    QCOMPARE(offered, 1);
  }
}

// Needs no display, as nothing here opens a window.
QTEST_GUILESS_MAIN(ScanOutputTest)
#include "tst_scan_output.moc"
