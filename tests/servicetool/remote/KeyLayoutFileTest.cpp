// The key layout file: line types, key lines good and bad, the PC key map
// derived from the manager legends, and the sample file we ship.
#include "servicetool/core/FileLines.h"
#include "servicetool/remote/KeyLayoutFile.h"
#include "servicetool/remote/KeyLegendTables.h"
#include "servicetool/remote/PcKeyMap.h"
#include "tests/servicetool/ServiceToolTestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// A key line with the given values; the rest of the 29 are "".
QString klfKeyLine(const QString& head, const QStringList& values)
{
  // A key line carries 29 quoted values: the first 19 are the manager legends, columns 0 to 18,
  // and the last 10 the sales legends, columns 0 to 9. Value 19 is therefore sales column 0.
  QStringList quoted;
  for (int i = 0; i < 29; ++i)
    quoted << u'"' + (i < values.size() ? values[i] : QString()) + u'"';
  return head + QStringLiteral(" = ") + quoted.join(QStringLiteral(", "));
}

// Puts the lines into the shared line buffer, as the line reader stores them.
int klfBuffer(const QStringList& lines)
{
  // The buffer is shared and is not emptied here, so lines of an earlier call may still stand
  // behind the new ones. The returned count tells the parser where to stop.
  for (int i = 0; i < lines.size(); ++i)
    Module1::fileLine(i) = lines[i] + QStringLiteral("\r\n");
  return int(lines.size());
}

// Holds the two tables a parse fills. Each test gets new ones, but within a test they last from
// one parse to the next.
class KeyLayoutFileTest : public sttest::ServiceToolTest
{
protected:
  // Line numbers in the report are indexes into the given list, counted from 0. The legends are
  // not cleared first, so a test that loops over cases has to do that itself.
  KeyLayoutFile::ParseReport parse(const QStringList& lines)
  {
    return KeyLayoutFile::parseKeyLayout(klfBuffer(lines), legends, map);
  }

  KeyLegendTables legends;
  PcKeyMap map;
};

TEST_F(KeyLayoutFileTest, ClassifiesLinesAfterLeadingBlanks)
{
  struct Case
  {
    QString line;
    int type;
  };
  // A semicolon as the first character after the blanks makes a comment even if "matrix" follows.
  // Otherwise the word makes a key line in any mix of cases, and it need not come first, as "key
  // MaTrIx 9" shows.
  const Case cases[] = {
      {QString(), KeyLayoutFile::blankLine},
      {QStringLiteral("    "), KeyLayoutFile::blankLine},
      {QStringLiteral("; matrix5 = \"x\""), KeyLayoutFile::commentLine},
      {QStringLiteral("   ;comment"), KeyLayoutFile::commentLine},
      {QStringLiteral("MATRIX7 = \"a\""), KeyLayoutFile::keyLine},
      {QStringLiteral("   matrix7 = \"a\""), KeyLayoutFile::keyLine},
      {QStringLiteral("key MaTrIx 9"), KeyLayoutFile::keyLine},
      {QStringLiteral("[keys]"), KeyLayoutFile::otherLine},
      {QStringLiteral("\tmatrix"), KeyLayoutFile::keyLine},
  };
  for (const Case& c : cases) {
    // Each line is put at index 0, the one classified below.
    klfBuffer({c.line});
    EXPECT_EQ(KeyLayoutFile::classifyLayoutLine(0), c.type) << qPrintable(c.line);
  }
}

TEST_F(KeyLayoutFileTest, KeyLinesFillTheirRows)
{
  struct Case
  {
    QString line;
    int row;
    int managerColumn;
    int salesColumn;
    QString managerLegend;
    QString salesLegend;
  };
  // Each value names its own index, so a legend that slips by one column shows up at once.
  QStringList all;
  for (int i = 0; i < 29; ++i)
    all << QStringLiteral("v%1").arg(i);
  QStringList withComma = all;
  withComma[5] = QStringLiteral(",");
  // Index 19 is the first sales legend, so this comma stands just behind the last manager legend.
  QStringList salesComma = all;
  salesComma[19] = QStringLiteral(",");
  // The first case checks the last column of both tables: v18 in manager column 18 and v28 in
  // sales column 9. The number may follow "matrix" with or without a space. Rows up to 128 are
  // used as given, and 128 itself still has its own row.
  const Case cases[] = {
      {klfKeyLine(QStringLiteral("matrix12"), all), 12, 18, 9, QStringLiteral("v18"), QStringLiteral("v28")},
      {klfKeyLine(QStringLiteral("matrix 12"), all), 12, 0, 0, QStringLiteral("v0"), QStringLiteral("v19")},
      {klfKeyLine(QStringLiteral("Matrix128"), all), 128, 1, 1, QStringLiteral("v1"), QStringLiteral("v20")},
      // 129 and up land in row 0, no number at all as well.
      {klfKeyLine(QStringLiteral("matrix200"), all), 0, 3, 0, QStringLiteral("v3"), QStringLiteral("v19")},
      {klfKeyLine(QStringLiteral("matrix"), all), 0, 2, 0, QStringLiteral("v2"), QStringLiteral("v19")},
      // A lone comma as a legend shifts nothing after it.
      {klfKeyLine(QStringLiteral("matrix5"), withComma), 5, 5, 0, QStringLiteral(","), QStringLiteral("v19")},
      {klfKeyLine(QStringLiteral("matrix5"), withComma), 5, 6, 9, QStringLiteral("v6"), QStringLiteral("v28")},
      {klfKeyLine(QStringLiteral("matrix6"), salesComma), 6, 18, 1, QStringLiteral("v18"), QStringLiteral("v20")},
      {klfKeyLine(QStringLiteral("matrix6"), salesComma), 6, 18, 0, QStringLiteral("v18"), QStringLiteral(",")},
      // Empty legends and blanks inside a legend.
      {klfKeyLine(QStringLiteral("matrix9"), {QString(), QStringLiteral("<  >")}), 9, 1, 0, QStringLiteral("<  >"),
       QString()},
  };
  for (const Case& c : cases) {
    // Several cases use the same row, so legends left from the case before could make a wrong
    // parse look right.
    legends.clear();
    const KeyLayoutFile::ParseReport report = parse({c.line});
    EXPECT_TRUE(report.clean()) << qPrintable(c.line);
    EXPECT_EQ(legends.managerLegends[c.row][c.managerColumn], c.managerLegend) << qPrintable(c.line);
    EXPECT_EQ(legends.salesLegends[c.row][c.salesColumn], c.salesLegend) << qPrintable(c.line);
  }
}

TEST_F(KeyLayoutFileTest, LaterLinesOverwriteAndOtherLinesAreSkipped)
{
  // Key 3 is written twice and the later line wins, although its head is indented and in capitals.
  // The commented line for the same key between them has no effect.
  parse({QStringLiteral("; legends"), QString(), klfKeyLine(QStringLiteral("matrix3"), {QStringLiteral("old")}),
         QStringLiteral("[section]"), QStringLiteral("   ; matrix3 = \"comment\""),
         klfKeyLine(QStringLiteral("  MATRIX3"), {QStringLiteral("new")})});
  EXPECT_EQ(legends.managerLegends[3][0], QStringLiteral("new"));
}

TEST_F(KeyLayoutFileTest, BadKeyNumbersAreLeftOutAndTheParseGoesOn)
{
  // The accepted numbers end at 32767, the largest signed 16-bit value: 32768 and the eleven-digit
  // number are refused, and so is -5. The good lines in between prove that a refused line does not
  // stop the parse.
  const KeyLayoutFile::ParseReport report =
      parse({klfKeyLine(QStringLiteral("matrix-5"), {QStringLiteral("neg")}),
             klfKeyLine(QStringLiteral("matrix4"), {QStringLiteral("four")}),
             klfKeyLine(QStringLiteral("matrix32768"), {QStringLiteral("big")}),
             klfKeyLine(QStringLiteral("matrix99999999999"), {QStringLiteral("huge")}),
             klfKeyLine(QStringLiteral("matrix32767"), {QStringLiteral("edge")})});
  // A bad number is reported apart from broken legends, so the second list stays empty.
  EXPECT_EQ(report.badKeyNumberLines, QList<int>({0, 2, 3}));
  EXPECT_TRUE(report.badLegendLines.isEmpty());
  EXPECT_EQ(legends.managerLegends[4][0], QStringLiteral("four"));
  EXPECT_EQ(legends.managerLegends[0][0], QStringLiteral("edge")); // 32767 is a key number, in row 0
  // Looks through every row, since a refused line must not land in row 0 as the numbers above 128
  // do.
  for (const auto& row : legends.managerLegends)
    EXPECT_FALSE(row[0] == QStringLiteral("neg") || row[0] == QStringLiteral("big"));
  EXPECT_TRUE(prompt.messages.empty()); // reported once by the loader, not per line
  const QString text = KeyLayoutFile::describeReport(report);
  EXPECT_TRUE(text.contains(QStringLiteral("??? 230"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("0, 2, 3"))) << qPrintable(text);
}

TEST_F(KeyLayoutFileTest, BrokenLegendsKeepWhatWasReadAndAreReported)
{
  struct Case
  {
    QString line;
    int lastReadColumn; // manager columns up to here keep their values; -1: none
  };
  const Case cases[] = {
      // The values stop after m2.
      {QStringLiteral("matrix8 = \"a\", \"b\", \"c\""), 2},
      // m1 without its closing quote.
      {QStringLiteral("matrix8 = \"a\", \"b"), 0},
      // No quotes at all.
      {QStringLiteral("matrix8 = a, b"), -1},
      // Longer than a line position can count: the values past it are lost.
      {QStringLiteral("matrix8 = \"a\", \"b\", \"") + QString(40000, u'c') + QStringLiteral("\", \"d\""), 1},
  };
  for (const Case& c : cases) {
    legends.clear();
    // The good line for key 9 follows each broken one, to show that the parse goes on after it.
    const KeyLayoutFile::ParseReport report = parse({c.line, klfKeyLine(QStringLiteral("matrix9"), {QStringLiteral("ok")})});
    EXPECT_EQ(report.badLegendLines, QList<int>({0})) << qPrintable(c.line);
    EXPECT_EQ(legends.managerLegends[9][0], QStringLiteral("ok"));
    // The expected legend is worked out from the column: 0 is "a", 1 is "b", 2 is "c". With
    // lastReadColumn at -1 the loop does not run.
    for (int column = 0; column <= c.lastReadColumn; ++column)
      EXPECT_EQ(legends.managerLegends[8][column], QString(QChar(u'a' + column))) << qPrintable(c.line);
    // Reading stopped early, so the last manager column and the last sales column must still be
    // empty.
    EXPECT_TRUE(legends.managerLegends[8][18].isEmpty());
    EXPECT_TRUE(legends.salesLegends[8][9].isEmpty());
  }
}

TEST_F(KeyLayoutFileTest, LineWithoutEqualsSignIsReportedAndParsedOn)
{
  // The missing sign is told to the user at once through the prompt, unlike a bad key number, and
  // the line is still read. The first legend is lost, but m1 lands in its own column 1.
  const KeyLayoutFile::ParseReport report = parse({QStringLiteral("matrix3 \"m0\", \"m1\", \"m2\"")});
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral(" =  is required ? in line 0"));
  EXPECT_TRUE(legends.managerLegends[3][0].isEmpty());
  EXPECT_EQ(legends.managerLegends[3][1], QStringLiteral("m1"));
  EXPECT_EQ(report.badLegendLines, QList<int>({0})); // the values end after m2
}

TEST_F(KeyLayoutFileTest, ManagerLegendsMakeThePcKeyMap)
{
  // The PC key code, the manager column it is looked up in, and the scale key that must answer; 0
  // means none.
  struct Entry
  {
    int code;
    int column;
    int key;
  };
  // Nineteen values fill just the manager columns, and the sales legends of these lines stay
  // empty.
  QStringList layout3(19);
  layout3[3] = QStringLiteral("%"); // whatever the legend, Q W X answer in column 3
  QStringList arabic(19);
  arabic[0] = QStringLiteral("K");
  arabic[4] = QStringLiteral("k");
  QStringList french(19);
  french[8] = QStringLiteral("m");
  parse({klfKeyLine(QStringLiteral("matrix20"), {QStringLiteral("A"), QStringLiteral("ENTER")}),
         klfKeyLine(QStringLiteral("matrix21"), {QStringLiteral("a"), QStringLiteral("<  >")}),
         klfKeyLine(QStringLiteral("matrix22"), {QStringLiteral("Clr"), QStringLiteral("Hme"), QStringLiteral("Tst/H")}),
         klfKeyLine(QStringLiteral("matrix23"), {QStringLiteral("7"), QStringLiteral("Font"), QStringLiteral("Test")}),
         klfKeyLine(QStringLiteral("matrix1"), layout3), klfKeyLine(QStringLiteral("matrix2"), layout3),
         klfKeyLine(QStringLiteral("matrix28"), layout3), klfKeyLine(QStringLiteral("matrix30"), arabic),
         klfKeyLine(QStringLiteral("matrix56"), french),
         klfKeyLine(QStringLiteral("matrix24"), {QStringLiteral("AB"), QStringLiteral("Up")})});
  // In column 0 the case counts: "A" enters code 65 for key 20 and "a" enters 97 for key 21. In
  // column 4 the small "k" is entered under 'K'. Named legends have fixed codes, such as ENTER 13,
  // Clr 8 and Up 38, and two legends may share one, as Hme and Tst/H do with 36. In column 3 the
  // key number decides and "%" enters nothing. In column 8 'X' answers with 41, a key none of
  // these lines names, and "m" does not enter 'M'.
  const Entry entries[] = {
      {'A', 0, 20},  {97, 0, 21},    {13, 1, 20},  {32, 1, 21},   {8, 0, 22},   {36, 1, 22}, {36, 2, 22},
      {'7', 0, 23},  {113, 1, 23},   {114, 2, 23}, {'Q', 3, 1},   {'W', 3, 2},  {'X', 3, 28},
      {'K', 4, 30},  {'K', 0, 30},   {'X', 8, 41}, {38, 1, 24},   {'%', 3, 0},  {'A', 1, 0},
      {'M', 8, 0},
  };
  for (const Entry& e : entries)
    EXPECT_EQ(map.entry(e.code, e.column), e.key) << "code " << e.code << " column " << e.column;
}

TEST_F(KeyLayoutFileTest, LaterLegendsOverwriteOrClearTheMap)
{
  // "-" is also the Insert key's code: a later "-" clears what "LF" entered.
  parse({klfKeyLine(QStringLiteral("matrix10"), {QStringLiteral("LF")}),
         klfKeyLine(QStringLiteral("matrix11"), {QStringLiteral("-")})});
  EXPECT_EQ(map.entry(45, 0), 0);
  // A key number of 200 enters key 0, clearing what the legends would set.
  parse({klfKeyLine(QStringLiteral("matrix12"), {QStringLiteral("B")}),
         klfKeyLine(QStringLiteral("matrix200"), {QStringLiteral("B")})});
  EXPECT_EQ(map.entry('B', 0), 0);
  // Only the map entry is cleared. The legend itself is stored, in row 0, where key numbers above
  // 128 go.
  EXPECT_EQ(legends.managerLegends[0][0], QStringLiteral("B"));
}

TEST(PcKeyMapTest, LookupChecksTheLayoutColumn)
{
  KeyLegendTables legends;
  PcKeyMap map;
  // The legends are set by hand, without a file, and before the calls below, because
  // addPcKeyMapping reads them to find the code. Its arguments are the column first and then the
  // key.
  legends.managerLegends[5][18] = QStringLiteral("Z");
  legends.managerLegends[6][0] = QStringLiteral("Z");
  map.addPcKeyMapping(18, 5, legends);
  map.addPcKeyMapping(0, 6, legends);
  struct Case
  {
    int code, managerLayout;
    bool lk;
    int key;
  };
  // Without lk the layout is the column itself, so 0 gives key 6 and 18 gives key 5. With lk,
  // layout 3 gives key 5, which was entered for column 18, while layout 4 finds nothing. Layouts
  // -1, 19 and 35 and code 300 are out of range and give 0. Code 17 gives key 128 whatever the
  // layout, even 35.
  const Case cases[] = {
      {'Z', 0, false, 6}, {'Z', 18, false, 5}, {'Z', 3, true, 5}, {'Z', 4, true, 0},  {'Z', 19, false, 0},
      {'Z', 35, false, 0}, {'Z', -1, false, 0}, {17, 35, true, 128}, {17, 0, false, 128}, {300, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.pcKeyToScaleKey(c.code, c.managerLayout, c.lk), c.key)
        << c.code << " layout " << c.managerLayout << " lk " << c.lk;
}

TEST_F(KeyLayoutFileTest, ShippedLayoutFileReadsWholeAndMapsThePcKeys)
{
  // The layout file has to lie beside the test program.
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("layout.key"));
  const KeyLayoutFile::ParseReport report = KeyLayoutFile::loadKeyLayoutFile(path, legends, map);
  EXPECT_TRUE(report.clean()) << qPrintable(KeyLayoutFile::describeReport(report));
  EXPECT_TRUE(prompt.messages.empty());
  // Letters, digits and the named keys in the first manager layout and the LK one.
  struct Case
  {
    int code, managerLayout;
    bool lk;
  };
  // These cases ask only that some key answers, not which one, so keys may be renumbered in the
  // file without changing the test.
  const Case cases[] = {{'Q', 0, false}, {'A', 0, false}, {'M', 0, false}, {'0', 0, false}, {'9', 0, false},
                        {13, 0, false},  {8, 0, false},   {32, 0, false},  {37, 0, false},  {39, 0, false},
                        {38, 0, false},  {36, 0, false},  {45, 0, false},  {113, 0, false}, {114, 0, false},
                        {'Q', 5, false}, {'5', 12, false}, {'K', 4, false}, {'5', 0, true},  {13, 0, true},
                        {'A', 3, true},  {8, 2, true}};
  for (const Case& c : cases)
    EXPECT_NE(map.pcKeyToScaleKey(c.code, c.managerLayout, c.lk), 0)
        << c.code << " layout " << c.managerLayout << " lk " << c.lk;
  // The arguments are the key number and then the column. These spot checks reach a manager legend
  // and the first and last sales columns, 0 and 9.
  EXPECT_EQ(legends.managerLegend(61, 0), QStringLiteral("<  >"));
  EXPECT_FALSE(legends.salesLegend(66, 0).isEmpty());
  EXPECT_FALSE(legends.salesLegend(1, 9).isEmpty());
}

} // namespace
