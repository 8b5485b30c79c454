// The scale table's sort keys, order, ports, duplicates and tree pictures.
#include "servicetool/network/ScaleTable.h"
#include "servicetool/network/ScanReport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Builds a table as if the replies had come in the order given. Without ports every entry gets
// 24672; a list of ports must be at least as long as the addresses, because it is read by the same
// index. The caller must not pass more addresses than the table holds.
ScaleTable tableOf(const QStringList& addresses, const QStringList& ports = {})
{
  ScaleTable table;
  for (qsizetype i = 0; i < addresses.size(); ++i) {
    ScaleEntry& e = table.entries[std::size_t(i)];
    e.ipAddress = addresses[i];
    e.portText = ports.isEmpty() ? QStringLiteral("24672") : ports[i];
    e.versionText = QStringLiteral("v%1").arg(i); // reply order, to see stability
  }
  table.scaleCount = int(addresses.size());
  return table;
}

// Reads only the first scaleCount entries, the part of the fixed-size array that is in use.
QStringList addressesOf(const ScaleTable& table)
{
  QStringList out;
  for (int i = 0; i < table.scaleCount; ++i)
    out << table.entries[std::size_t(i)].ipAddress;
  return out;
}

TEST(ScaleTable, SortKeyTakesTwoOctetsPerHalf)
{
  struct Case
  {
    const char* address;
    int32_t high, low;
  } cases[] = {
    {"10.0.0.5", 2560, 5},
    {"192.168.5.20", 192 * 256 + 168, 5 * 256 + 20},
    {"9.254.0.1", 9 * 256 + 254, 1},
    {"1.2.300.4", 258, 44 * 256 + 4}, // only the last two hex digits of 0x12C
    {"10.0.5", 0, 0},
    {"", 0, 0},
  };
  for (const Case& c : cases) {
    // Starts at 7 so that the zeros expected for a bad address must really have been written.
    std::array<int32_t, 2> key{7, 7};
    modSort::addressToSortKey(QString::fromLatin1(c.address), key);
    EXPECT_EQ(key[1], c.high) << c.address;
    EXPECT_EQ(key[0], c.low) << c.address;
  }
}

TEST(ScaleTable, SortsNumericallyAndKeepsReplyOrderOfEqualAddresses)
{
  ScaleTable table = tableOf({"10.0.0.20", "10.0.0.3", "9.254.0.1", "10.0.0.3", "192.168.1.2", "10.1.0.0"});
  modSort::computeSortKeys(table);
  modSort::sortScaleTable(table.entries, table.scaleCount);
  EXPECT_EQ(addressesOf(table),
            (QStringList{"9.254.0.1", "10.0.0.3", "10.0.0.3", "10.0.0.20", "10.1.0.0", "192.168.1.2"}));
  // The two 10.0.0.3 replies keep the order they came in.
  EXPECT_EQ(table.entries[1].versionText, QStringLiteral("v1"));
  EXPECT_EQ(table.entries[2].versionText, QStringLiteral("v3"));
}

// The second 300 adds no port, and the result is not sorted by number: 1 stays last because it
// appeared last.
TEST(ScaleTable, PortsInOrderOfFirstAppearance)
{
  ScaleTable table = tableOf({"10.0.0.9", "10.0.0.1", "10.0.0.5", "10.0.0.2"}, {"300", "24672", "300", "1"});
  modSort::collectPorts(table);
  ASSERT_EQ(table.portCount, 3);
  EXPECT_EQ(table.ports[0].portText, QStringLiteral("300"));
  EXPECT_EQ(table.ports[1].portText, QStringLiteral("24672"));
  EXPECT_EQ(table.ports[2].portText, QStringLiteral("1"));
}

TEST(ScaleTable, DuplicateCheckFindsTheFirstPairOnly)
{
  ScaleTable table = tableOf({"10.0.0.1", "10.0.0.2", "10.0.0.2", "10.0.0.1"});
  EXPECT_TRUE(modSort::checkDuplicateAddresses(table));
  EXPECT_EQ(table.duplicateAddress, QStringLiteral("10.0.0.1"));

  ScaleTable unique = tableOf({"10.0.0.1", "10.0.0.2"});
  // A flag left over from an earlier check, which the next check has to reset.
  unique.duplicateFound = true;
  EXPECT_FALSE(modSort::checkDuplicateAddresses(unique));
  EXPECT_FALSE(unique.duplicateFound);
}

// A caller that wants an empty table must reset scaleCount as well, since the cleared entries
// still count and keep their interface flag.
TEST(ScaleTable, ClearingEmptiesTextsButNotCounts)
{
  ScaleTable table = tableOf({"10.0.0.1"});
  table.entries[0].dualInterface = true;
  modSort::collectPorts(table);
  modSort::clearScaleTable(table);
  EXPECT_TRUE(table.entries[0].ipAddress.isEmpty());
  EXPECT_TRUE(table.ports[0].portText.isEmpty());
  EXPECT_EQ(table.scaleCount, 1);
  EXPECT_TRUE(table.entries[0].dualInterface);
}

TEST(ScaleTable, ImageByKindAndInterface)
{
  // A kind's place in this string is its offset from the first picture of the set: 4 for E or no
  // interface letter, 12 for R. B with R is 12 + 1 = 13. The test relies on the order of the
  // letters, so a new kind must keep it.
  const QString kinds = QStringLiteral(".BCELOSX");
  for (int i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(modSort::scaleImageIndex(kinds.mid(i, 1), QStringLiteral("E")), 4 + i);
    EXPECT_EQ(modSort::scaleImageIndex(kinds.mid(i, 1), QStringLiteral("R")), 12 + i);
    EXPECT_EQ(modSort::scaleImageIndex(kinds.mid(i, 1), QString()), 4 + i);
  }
  // An unknown kind falls back to the picture 4 below the start of its set, 0 or 8.
  EXPECT_EQ(modSort::scaleImageIndex(QStringLiteral("Q"), QStringLiteral("E")), 0);
  EXPECT_EQ(modSort::scaleImageIndex(QStringLiteral("Q"), QStringLiteral("R")), 8);
  EXPECT_EQ(modSort::scaleImageIndex(QString(), QStringLiteral("D")), 0);
}

// Nine characters for a width of 12 lack three and get four blanks, eleven get two, and exactly
// twelve get none. Longer text is returned whole, not cut. The report's address column depends on
// these widths.
TEST(ScaleTable, PadRightAddsOneMoreThanTheShortfall)
{
  EXPECT_EQ(Module3::padRight(QStringLiteral("10.0.0.20"), 12), QStringLiteral("10.0.0.20    "));
  EXPECT_EQ(Module3::padRight(QStringLiteral("192.168.1.2"), 12), QStringLiteral("192.168.1.2  "));
  EXPECT_EQ(Module3::padRight(QStringLiteral("192.168.10.2"), 12), QStringLiteral("192.168.10.2"));
  EXPECT_EQ(Module3::padRight(QStringLiteral("192.168.100.20"), 12), QStringLiteral("192.168.100.20"));
}

} // namespace
