// Security levels, system parameters, stored tares, barcode formats and the
// add label from P5000 on: how older rows come up, how each generation
// writes its own and the previous generation's rows, and the defaults.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemRowsP5000.h"
#include "tests/convert/system/SystemTestSupport.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace sysdata;

// Settings are cleared on both sides of each test so that no choice leaks between them. Tests that
// depend on weight units set weightUnitChoice in the data itself.
class SystemRowsP5000 : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }

  // Here both generations vary, because the same row can be read or written differently depending
  // on which generation holds the data. The action matters to the barcode tests, where it changes
  // the numbers given on reading and the count kept on writing.
  RowContext Context(int dataGeneration, int rowGeneration, int action = 0, char order = 'N')
  {
    RowContext context;
    context.dataGeneration = dataGeneration;
    context.rowGeneration = rowGeneration;
    context.byteOrder = order;
    context.action = action;
    context.notes = &m_notes;
    return context;
  }

  SystemNotes m_notes;
  SYSTEM_DATA m_data;
};

std::vector<BYTE> Row(std::size_t length) { return std::vector<BYTE>(length, 0); }

// ---- Sales security ------------------------------------------------------------------------

TEST_F(SystemRowsP5000, SalesDefaultTablesGrowByGeneration)
{
  // A later generation may only append to the table. Changing an earlier entry would alter the
  // defaults of functions that older data already relies on.
  const auto p5000 = SalesSecurityDefaultsOf(gen::kP5000);
  const auto p5200 = SalesSecurityDefaultsOf(gen::kP5200);
  const auto p6000 = SalesSecurityDefaultsOf(gen::kP6000);
  const auto p6400 = SalesSecurityDefaultsOf(gen::kP6400);
  ASSERT_EQ(p5000.size(), 28u);
  ASSERT_EQ(p5200.size(), 30u);
  ASSERT_EQ(p6000.size(), 32u);
  ASSERT_EQ(p6400.size(), 33u);
  // Each table starts with the one before.
  EXPECT_TRUE(std::equal(p5000.begin(), p5000.end(), p5200.begin()));
  EXPECT_TRUE(std::equal(p5200.begin(), p5200.end(), p6000.begin()));
  EXPECT_TRUE(std::equal(p6000.begin(), p6000.end(), p6400.begin()));
  // These are the entries each step adds: 1 and 0 at 28 and 29, 9 and 1 at 30 and 31, then 1 at
  // 32.
  EXPECT_EQ(p5200[28], 1);
  EXPECT_EQ(p5200[29], 0);
  EXPECT_EQ(p6000[30], 9);
  EXPECT_EQ(p6000[31], 1);
  EXPECT_EQ(p6400[32], 1);
  // A row holds one level fewer than its table has functions, because level j belongs to function
  // j + 1 and function 0 has no level. 30 functions give 29 levels, and 32 give 31.
  EXPECT_EQ(SalesSecurityEntries(gen::kP4100), 25u);
  EXPECT_EQ(SalesSecurityEntries(gen::kP5300), 29u);
  EXPECT_EQ(SalesSecurityEntries(gen::kP6200), 31u);
}

TEST_F(SystemRowsP5000, SalesRowsOfEveryGenerationAndDirection)
{
  struct Case {
    int data;
    int row;
    std::size_t length;
    WORD cvn;
  };
  // Each length is 22 plus the number of levels: 47 for 25 levels, 49 for 27, 51 for 29, 53 for 31
  // and 54 for 32. The cvn changes only when the row's form does, so P6100 and P6200 still write
  // 6000.
  const Case cases[] = {
    {gen::kP5000, gen::kP5000, 49, 5000}, {gen::kP5000, gen::kP4100, 47, 4000},
    {gen::kP5200, gen::kP5200, 51, 5200}, {gen::kP5200, gen::kP5000, 49, 5000},
    {gen::kP6000, gen::kP6000, 53, 6000}, {gen::kP6000, gen::kP5300, 51, 5200},
    {gen::kP6100, gen::kP6000, 53, 6000}, {gen::kP6200, gen::kP6200, 53, 6000},
    {gen::kP6400, gen::kP6400, 54, 6400}, {gen::kP6400, gen::kP6200, 53, 6000},
  };
  // Three levels are fewer than any of these rows holds, so the writer has to fill the rest from
  // the defaults.
  m_data.salesSecurityLevels = {7, 8, 9};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "generation " << c.data << " writing " << c.row);
    SystemRows rows;
    WriteSalesSecurityP5000Rows(m_data, Context(c.data, c.row), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tableId, 64);
    EXPECT_EQ(rows[0].cvn, c.cvn);
    ASSERT_EQ(rows[0].data.size(), c.length);
    EXPECT_EQ(rows[0].data[21], 0) << "offset 21 is not written";
    EXPECT_EQ(rows[0].data[22], 7);
    EXPECT_EQ(rows[0].data[24], 9);
    // Level j not held takes the default of function j + 1.
    const auto defaults = SalesSecurityDefaultsOf(c.data);
    // The defaults come from the generation holding the data, not from the one written. For the
    // 54-byte row j runs to 31 and uses defaults[32], the last entry of the P6400 table.
    for (std::size_t j = 3; j < c.length - 22; ++j)
      EXPECT_EQ(rows[0].data[22 + j], defaults[j + 1]) << "level " << j;
  }
  EXPECT_EQ(m_data.salesSecurityLevels.size(), 3u) << "the writer pads a copy";
}

TEST_F(SystemRowsP5000, SalesLevelsHeldEmptyWriteNoRow)
{
  // The loop needs the generation indexes to be consecutive integers, so that g - 1 is the
  // generation before. An empty list means no levels are held, and the writer must not make up a
  // row of defaults for it.
  for (int g = gen::kP5000; g <= gen::kP6400; ++g)
    for (int row : {g - 1, g}) {
      SystemRows rows;
      WriteSalesSecurityP5000Rows(m_data, Context(g, row), rows);
      EXPECT_TRUE(rows.empty()) << g << " writing " << row;
    }
}

TEST_F(SystemRowsP5000, P5300WritesWhatItHolds)
{
  std::vector<BYTE> row = Row(22 + 29);
  // Byte 22 is the first level and byte 50 the last of the 29, so both ends of the range are
  // checked.
  row[22] = 4;
  row[50] = 6;
  ASSERT_TRUE(ReadSalesSecurityP5000Row(m_data, Context(gen::kP5300, gen::kP5200), row.data(), row.size()));
  ASSERT_EQ(m_data.salesSecurityLevels.size(), 29u) << "the row length minus 22";
  // Four levels with value 2 are added beyond the 29 of a P5300 row.
  m_data.salesSecurityLevels.resize(33, 2);
  for (int rowGeneration : {gen::kP5200, gen::kP5300}) {
    SystemRows rows;
    WriteSalesSecurityP5000Rows(m_data, Context(gen::kP5300, rowGeneration), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cvn, 5200);
    // All 33 held levels go out, neither cut nor padded to 29, and byte 54 is the last of the
    // added ones. The cvn stays 5200 for both row generations.
    ASSERT_EQ(rows[0].data.size(), 22u + 33u);
    EXPECT_EQ(rows[0].data[22], 4);
    EXPECT_EQ(rows[0].data[50], 6);
    EXPECT_EQ(rows[0].data[54], 2);
  }
}

TEST_F(SystemRowsP5000, SalesRowsReadTheirGenerationsEntries)
{
  std::vector<BYTE> row = Row(51);
  // Level j holds j % 10, so the last one read, level 28, must come back as 8.
  for (std::size_t j = 0; j < 29; ++j)
    row[22 + j] = static_cast<BYTE>(j % 10);
  // P6000 from P5300: 29 from the row, the functions added after them at their defaults.
  ASSERT_TRUE(ReadSalesSecurityP5000Row(m_data, Context(gen::kP6000, gen::kP5300), row.data(), row.size()));
  ASSERT_EQ(m_data.salesSecurityLevels.size(), 31u);
  EXPECT_EQ(m_data.salesSecurityLevels[28], 8);
  EXPECT_EQ(m_data.salesSecurityLevels[29], 9) << "function 30's default";
  EXPECT_EQ(m_data.salesSecurityLevels[30], 1) << "function 31's default";
  // P5000 from P4100: 25 entries, nothing made up.
  ASSERT_TRUE(ReadSalesSecurityP5000Row(m_data, Context(gen::kP5000, gen::kP4100), row.data(), 47));
  // 47 bytes less 22 leaves 25 levels. Two fewer than P5000's own 27 is accepted here, and the gap
  // is left for the writer to fill.
  EXPECT_EQ(m_data.salesSecurityLevels.size(), 25u);
  // A row too short for its generation's entries changes nothing.
  const std::vector<BYTE> before = m_data.salesSecurityLevels;
  // A P6400 row needs 54 bytes, so 53 is refused; 21 bytes ends before the first level. In both
  // cases the levels read earlier must stay as they are.
  EXPECT_FALSE(ReadSalesSecurityP5000Row(m_data, Context(gen::kP6400, gen::kP6400), row.data(), 53));
  EXPECT_FALSE(ReadSalesSecurityP5000Row(m_data, Context(gen::kP5300, gen::kP5300), row.data(), 21));
  EXPECT_EQ(m_data.salesSecurityLevels, before);
}

// ---- Manager security ---------------------------------------------------------------------------

TEST_F(SystemRowsP5000, StateDefaultsFollowTheEarlierTablesFirst)
{
  struct Case {
    int generation;
    WORD state;
    BYTE level;
  };
  // One state can have different defaults by generation: 3250 is 1 for P5200 but 0 for P5000, and
  // 1413 is 1 for P6400 but 0 for P6200. State 4242 shows the fallback of 0.
  const Case cases[] = {
    {gen::kP5200, 3250, 1}, {gen::kP5200, 3300, 1}, {gen::kP5200, 2411, 9}, {gen::kP5000, 2411, 9},
    {gen::kP5000, 30, 1},   {gen::kP5000, 3100, 1}, {gen::kP5000, 3250, 0}, {gen::kP5200, 1337, 9},
    {gen::kP5000, 559, 1},  {gen::kP5200, 4242, 0}, {gen::kP6400, 1413, 1}, {gen::kP6200, 1413, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StateDefaultSecurity(c.generation, c.state), c.level) << c.generation << " state " << c.state;
}

TEST_F(SystemRowsP5000, ManagerRowsOfEveryGenerationAndDirection)
{
  // Only states of interest are listed. The level is the one expected in the row, which may differ
  // from the one held.
  struct Set {
    std::size_t state;
    BYTE level;
  };
  struct Case {
    int data;
    int row;
    std::size_t length;
    WORD cvn;
    std::vector<Set> sets;
  };
  // Some states are overruled by the row's generation although every held level is 3. Writing
  // P5000 from P5000 puts 1 at state 30, 0 at 559 and 9 at 2411, while state 5 keeps its 3. In the
  // last case the row has 3616 places for 3610 levels, so state 3610 has nothing behind it and is
  // 0.
  const std::vector<Case> cases = {
    {gen::kP5000, gen::kP5000, 3174, 0xFFFF, {{30, 1}, {559, 0}, {2411, 9}, {3100, 1}, {5, 3}}},
    {gen::kP5000, gen::kP4100, 2964, 0xFFFF, {{30, 0}, {559, 1}, {2411, 0}, {5, 3}}},
    {gen::kP5200, gen::kP5200, 3623, 5200, {{3250, 1}, {3300, 1}, {559, 3}}},
    {gen::kP5200, gen::kP5000, 3174, 0xFFFF, {{559, 3}, {3152, 3}}},
    {gen::kP5300, gen::kP5200, 21 + 3610, 5200, {{3250, 3}, {3609, 3}}},
    {gen::kP6200, gen::kP6200, 21 + 3610, 5200, {{3250, 3}}},
    {gen::kP6400, gen::kP6200, 3637, 5200, {{1413, 1}, {3609, 3}, {3610, 0}}},
  };
  m_data.rows.managerSecurity.assign(3610, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "generation " << c.data << " writing " << c.row);
    SystemRows rows;
    WriteManagerSecurityP5000Rows(m_data, Context(c.data, c.row), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cvn, c.cvn);
    ASSERT_EQ(rows[0].data.size(), c.length);
    for (const Set& set : c.sets)
      EXPECT_EQ(rows[0].data[21 + set.state], set.level) << "state " << set.state;
  }
  // Four rows have fewer than 3610 places: 2943 for P4100, 3153 twice for P5000 and 3602 for
  // P5200. The other three hold all the levels and leave no note.
  EXPECT_EQ(m_notes.size(), 4u) << "each row shorter than the levels says so";
}

TEST_F(SystemRowsP5000, ManagerLevelsComeBackAsSaved)
{
  // 3602 levels fill a P5200 row exactly, so nothing is cut or padded on the way out.
  m_data.rows.managerSecurity.assign(3602, 0);
  m_data.rows.managerSecurity[100] = 7;
  SystemRows rows;
  WriteManagerSecurityP5000Rows(m_data, Context(gen::kP5200, gen::kP5200), rows);
  SYSTEM_DATA loaded;
  ASSERT_TRUE(ReadManagerSecurityP5000Row(loaded, Context(gen::kP5300, gen::kP5200), rows[0].data.data(),
                                          rows[0].data.size()));
  ASSERT_EQ(loaded.rows.managerSecurity.size(), 3602u);
  EXPECT_EQ(loaded.rows.managerSecurity[100], 7);
  // This level was held as 0. The P5200 writer sets state 3250 to 1 in the row, and the reader
  // takes over what the row says.
  EXPECT_EQ(loaded.rows.managerSecurity[3250], 1);
}

// ---- System parameters ------------------------------------------------------------------------------

TEST_F(SystemRowsP5000, SystemParametersLeaveTheCarcassSettingsBehind)
{
  // Each byte from 21 on holds its own offset, so a setting that lands in the wrong place shows
  // where it came from.
  std::vector<BYTE> p4100 = Row(40);
  for (std::size_t i = 21; i < 40; ++i)
    p4100[i] = static_cast<BYTE>(i);
  ASSERT_TRUE(ReadSystemParametersP5000Row(m_data, Context(gen::kP5000, gen::kP4100), p4100.data(), p4100.size()));
  SystemRows rows;
  WriteSystemParametersP5000Rows(m_data, Context(gen::kP5000, gen::kP5000), rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cvn, 5000);
  // Bytes 22 to 28 are the carcass settings. They are absent from the P5000 row, where byte 21 is
  // followed directly by byte 29; 12 settings make a row of 33 bytes.
  const std::vector<BYTE> expected = {21, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  ASSERT_EQ(rows[0].data.size(), 33u);
  EXPECT_EQ(std::vector<BYTE>(rows[0].data.begin() + 21, rows[0].data.end()), expected);
  // Saving down puts the carcass settings back between the others.
  SystemRows down;
  WriteSystemParametersP5000Rows(m_data, Context(gen::kP5000, gen::kP4100), down);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].cvn, 4000);
  // All 19 settings are back in their old order. This works only because the carcass settings stay
  // in the data although P5000's own row omits them.
  EXPECT_EQ(down[0].data, p4100);
  // P5200 reads and writes the 12 settings.
  SYSTEM_DATA p5200;
  ASSERT_TRUE(ReadSystemParametersP5000Row(p5200, Context(gen::kP5200, gen::kP5000), rows[0].data.data(), 33));
  // One byte short of the 33 is refused, and the write below shows that the settings read before
  // it are still there.
  EXPECT_FALSE(ReadSystemParametersP5000Row(p5200, Context(gen::kP5200, gen::kP5200), rows[0].data.data(), 32));
  SystemRows again;
  WriteSystemParametersP5000Rows(p5200, Context(gen::kP5200, gen::kP5000), again);
  EXPECT_EQ(again[0].data, rows[0].data);
}

// ---- Stored tares ----------------------------------------------------------------------------------

TEST_F(SystemRowsP5000, TaresChangeUnitWithDecimalPounds)
{
  struct Case {
    DWORD choice;
    LONG read;
  };
  // Choices 2 and 3 are the decimal pounds, where a P4100 tare is held with one more decimal
  // place: 1234 becomes 12340. For the other choices the number is taken as it is.
  const Case cases[] = {{2, 12340}, {3, 12340}, {1, 1234}, {4, 1234}, {0, 1234}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "weight units " << c.choice);
    SYSTEM_DATA data;
    data.rows.weightUnitChoice = c.choice;
    // The tare takes bytes 21 to 24 and its number is at byte 25. Number 2 makes the list three
    // long.
    std::vector<BYTE> row = Row(26);
    PutBig32(row, 21, 1234);
    row[25] = 2;
    ASSERT_TRUE(ReadStoredTaresP5000Row(data, Context(gen::kP5000, gen::kP4100), row.data(), row.size()));
    ASSERT_EQ(data.storedTares.size(), 3u);
    EXPECT_EQ(data.storedTares[2], c.read);
    SystemRows rows;
    WriteStoredTaresP5000Rows(data, Context(gen::kP5000, gen::kP4100), rows);
    // Unlike the barcode formats, the places the list grew over are written too, so the tare read
    // is in the third row. For decimal pounds the factor of ten is taken out again, which gives
    // the original bytes.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].cvn, 11);
    EXPECT_EQ(rows[2].data, row) << "written back for P4100";
  }
  // Going down, the tare is divided by ten and the remainder dropped toward zero, so -125 gives
  // -12 and not -13.
  EXPECT_EQ(ConvertTareWeight(-125, true, 2), -12);
  EXPECT_FALSE(ReadStoredTaresP5000Row(m_data, Context(gen::kP5000, gen::kP4100), Row(25).data(), 25));
  EXPECT_TRUE(m_data.storedTares.empty());
}

TEST_F(SystemRowsP5000, TaresOfP5000RowsAreNotConverted)
{
  // Decimal pounds would multiply a tare from a P4100 row by ten. The choice is set here to show
  // that a P5000 row is left alone.
  m_data.rows.weightUnitChoice = 2;
  std::vector<BYTE> row = Row(26);
  PutBig32(row, 21, 500);
  ASSERT_TRUE(ReadStoredTaresP5000Row(m_data, Context(gen::kP5000, gen::kP5000), row.data(), row.size()));
  ASSERT_TRUE(ReadStoredTaresP5000Row(m_data, Context(gen::kP5200, gen::kP5000), row.data(), row.size()));
  // Both rows carry number 0, yet two entries result: a row read again adds an entry and does not
  // replace the one there.
  EXPECT_EQ(m_data.storedTares, (std::vector<LONG>{500, 500}));
  for (const int dataGeneration : {gen::kP5000, gen::kP5200}) {
    SystemRows rows;
    WriteStoredTaresP5000Rows(m_data, Context(dataGeneration, gen::kP5000), rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cvn, 5000);
    EXPECT_EQ(GetBig32(rows[1].data.data() + 21), 500u);
  }
}

// ---- Barcode formats ----------------------------------------------------------------------------

std::vector<BYTE> P4100Barcode(BYTE number, BYTE media, const std::string& text)
{
  // In this older form the text starts at byte 25. The P5000 row has one more byte before its
  // text, for the decimal places.
  std::vector<BYTE> row = Row(25);
  row[21] = number;
  row[22] = media;
  row[23] = 5;
  row[24] = 2;
  AppendText(row, text);
  return row;
}

TEST_F(SystemRowsP5000, OlderMediaGetNumbersOfTheirOwn)
{
  struct Case {
    int action;
    BYTE media;
    BYTE number;
  };
  // Media 0 keeps the row's own number, 3. For other media that number is ignored and the new one
  // depends on media and action: media 1 becomes 10 under action 4 and 16 under action 0, media 2
  // becomes 11 and 17.
  const Case cases[] = {{4, 2, 11}, {0, 2, 17}, {4, 1, 10}, {0, 1, 16}, {8, 0, 3}, {0, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "action " << c.action << " media " << int(c.media));
    SYSTEM_DATA data;
    data.rows.weightUnitChoice = 1;
    const std::vector<BYTE> row = P4100Barcode(3, c.media, "F2W5");
    ASSERT_TRUE(
      ReadBarcodeFormatsP5000Row(data, Context(gen::kP5000, gen::kP4100, c.action), row.data(), row.size()));
    // The format stands at its new number, so number 11 makes a list of 12.
    ASSERT_EQ(data.rows.barcodesP5000.size(), c.number + 1u);
    const BCODES_P5000& entry = data.rows.barcodesP5000[c.number];
    EXPECT_EQ(entry.formatNumber, c.number);
    EXPECT_EQ(entry.media, c.media);
    EXPECT_EQ(entry.divider, 2);
    // The older row has no decimal places, so the reader supplies them from the weight unit;
    // choice 1 gives 3.
    EXPECT_EQ(entry.decimalPlaces, 3) << "kilograms";
    EXPECT_STREQ(entry.format, "F2W5");
  }
}

TEST_F(SystemRowsP5000, DefaultDecimalPlacesByWeightUnit)
{
  // Choices 2 and 3 both give 2 places, choice 1 gives 3 and choice 4 none. With the flag set the
  // result is 0 even for choice 2.
  EXPECT_EQ(DefaultWeightDecimalPlaces(false, 2), 2);
  EXPECT_EQ(DefaultWeightDecimalPlaces(false, 3), 2) << "decimal pounds first";
  EXPECT_EQ(DefaultWeightDecimalPlaces(false, 1), 3);
  EXPECT_EQ(DefaultWeightDecimalPlaces(false, 4), 0);
  EXPECT_EQ(DefaultWeightDecimalPlaces(true, 2), 0);
}

TEST_F(SystemRowsP5000, BarcodeRowsOfP5000RoundTrip)
{
  // 26 bytes come before the text, with the decimal places last at byte 25. A row of 25 bytes
  // lacks them and is refused at the end of the test.
  std::vector<BYTE> row = Row(26);
  row[21] = 4;
  row[22] = 0;
  row[23] = 5;
  row[24] = 1;
  row[25] = 2;
  AppendText(row, "F2C5W5");
  ASSERT_TRUE(ReadBarcodeFormatsP5000Row(m_data, Context(gen::kP5200, gen::kP5200), row.data(), row.size()));
  ASSERT_EQ(m_data.rows.barcodesP5000.size(), 5u);
  EXPECT_EQ(m_data.rows.barcodesP5000[4].decimalPlaces, 2);
  SystemRows rows;
  WriteBarcodeFormatsP5000Rows(m_data, Context(gen::kP5200, gen::kP5000), rows);
  ASSERT_EQ(rows.size(), 1u) << "the places the list grew past are no formats";
  EXPECT_EQ(rows[0].cvn, 5000);
  // The row was read as P5200 and written as P5000, and the bytes are equal: both generations
  // share this form and its cvn.
  EXPECT_EQ(rows[0].data, row);
  EXPECT_FALSE(ReadBarcodeFormatsP5000Row(m_data, Context(gen::kP5200, gen::kP5200), row.data(), 25));
}

TEST_F(SystemRowsP5000, DowngradedBarcodesFitTheOlderTables)
{
  // Twenty formats are more than the older table takes, so the write below has something to leave
  // out.
  for (BYTE n = 1; n <= 20; ++n) {
    const std::vector<BYTE> row = P4100Barcode(n, 0, "F" + std::to_string(n));
    ASSERT_TRUE(ReadBarcodeFormatsP5000Row(m_data, Context(gen::kP5000, gen::kP4100), row.data(), row.size()));
  }
  SystemRows rows;
  WriteBarcodeFormatsP5000Rows(m_data, Context(gen::kP5000, gen::kP4100), rows);
  // Without the flag, label formats 1 to 15 go out and 16 to 20 are left behind.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows.front().data[21], 1);
  EXPECT_EQ(rows.back().data[21], 15);
  EXPECT_EQ(rows.back().cvn, 4000);
  EXPECT_EQ(rows.back().data, P4100Barcode(15, 0, "F15")) << "decimal places dropped";
  // With the HN-family flag nine; other media once each, as number 0; media 3 as a label format.
  m_data.rows.barcodesP5000[2].media = 1;
  m_data.rows.barcodesP5000[3].media = 1;
  m_data.rows.barcodesP5000[4].media = 2;
  m_data.rows.barcodesP5000[5].media = 3;
  m_data.rows.barcodesP5000[6].media = 7;
  SystemRows hn;
  WriteBarcodeFormatsP5000Rows(m_data, Context(gen::kP5000, gen::kP4100, 3), hn);
  // Format 1 goes out first, then format 2 as number 0. Format 3 repeats media 1 and is dropped,
  // format 4 goes out as number 0, format 5 becomes a label format, and format 6 with media 7 is
  // dropped. Formats 7 to 13 complete the nine label formats, which with the two other media make
  // 11 rows.
  ASSERT_EQ(hn.size(), 11u);
  EXPECT_EQ(hn[1].data[21], 0);
  EXPECT_EQ(hn[1].data[22], 1);
  EXPECT_EQ(hn[2].data[21], 0);
  EXPECT_EQ(hn[2].data[22], 2);
  EXPECT_EQ(hn[3].data[21], 5);
  EXPECT_EQ(hn[3].data[22], 0);
  EXPECT_EQ(hn.back().data[21], 13);
}

// ---- Add label -------------------------------------------------------------------------------------

TEST_F(SystemRowsP5000, AddLabelBarcodeKindIsLimitedForP5200)
{
  // Byte 22 is the barcode kind and bytes 23 and 24 are the first date's offset. The two offset
  // bytes differ so that a swapped order would show as 0x0201.
  std::vector<BYTE> row = Row(233);
  row[22] = 2;
  row[23] = 0x01;
  row[24] = 0x02;
  ASSERT_TRUE(ReadAddLabelP5000Row(m_data, Context(gen::kP5300, gen::kP5300), row.data(), row.size()));
  ASSERT_EQ(m_data.addLabels.size(), 1u);
  EXPECT_EQ(m_data.addLabels[0].dates[0].offset, 0x0102) << "most-significant byte first";
  struct Case {
    int data;
    int row;
    WORD cvn;
    BYTE first;
  };
  // Only P5300 writing a P5200 row lowers the kind from 2 to 1. P5200 writing its own row passes
  // the 2 on, so the limit belongs to the step down and not to the row form. The cvn is 5300 only
  // where P5300 or P6400 writes its own row.
  const Case cases[] = {{gen::kP5300, gen::kP5200, 4000, 1}, {gen::kP5300, gen::kP5300, 5300, 2},
                        {gen::kP6000, gen::kP5300, 4000, 2}, {gen::kP6400, gen::kP6400, 5300, 2},
                        {gen::kP5200, gen::kP5200, 4000, 2}};
  for (const Case& c : cases) {
    SystemRows rows;
    WriteAddLabelP5000Rows(m_data, Context(c.data, c.row), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cvn, c.cvn) << c.data << " writing " << c.row;
    EXPECT_EQ(rows[0].data[22], c.first) << c.data << " writing " << c.row;
    EXPECT_EQ(rows[0].data.size(), 233u);
  }
  // The limit applies to the row alone; the held label keeps its 2, so the order of the cases does
  // not matter.
  EXPECT_EQ(m_data.addLabels[0].barcodeEnabled, 2);
}

} // namespace
