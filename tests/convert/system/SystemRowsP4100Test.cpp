// The kinds P4100 holds in their row form: how P4000 rows read into them,
// how they write both generations' rows, and the rules of each kind.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemRowsP4100.h"
#include "tests/convert/system/SystemTestSupport.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace sysdata;

// Settings live outside the fixture, so they are cleared before and after each test; one test's
// choices can't reach the next. gtest builds a new fixture for each test, so notes and data start
// empty.
class SystemRowsP4100 : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }

  // Data generation is fixed at P4100; a test varies only the generation and byte order of the
  // rows. The context points at m_notes, so notes from all calls in one test add up there.
  RowContext Context(int rowGeneration, char order = 'N')
  {
    RowContext context;
    context.dataGeneration = gen::kP4100;
    context.rowGeneration = rowGeneration;
    context.byteOrder = order;
    context.notes = &m_notes;
    return context;
  }

  SystemNotes m_notes;
  SYSTEM_DATA m_data;
};

std::vector<BYTE> Row(std::size_t length)
{
  return std::vector<BYTE>(length, 0);
}

TEST_F(SystemRowsP4100, PackRunsKeepAStandInAtZero)
{
  std::vector<BYTE> row = Row(144);
  // The lambda holds the row by reference, so the 'A' set below it is still part of what gets
  // read. Only the number at bytes 21 and 22 changes between the reads.
  const auto read = [&](WORD number) {
    PutBig16(row, 21, number);
    return ReadPackRunsRow(m_data, Context(gen::kP4100), row.data(), row.size());
  };
  row[25] = 'A';
  ASSERT_TRUE(read(5));
  ASSERT_EQ(m_data.rows.packRuns.size(), 2u) << "the first stands at 0 and 1";
  // 0 and 100 are outside the numbers a pack run can be added under. Both rows still count as
  // read, but the list stays at two entries, and the three reads together leave two notes.
  ASSERT_TRUE(read(0));
  ASSERT_TRUE(read(100));
  EXPECT_EQ(m_data.rows.packRuns.size(), 2u);
  EXPECT_EQ(m_notes.size(), 2u);
  SystemRows rows;
  WritePackRunsRows(m_data, Context(gen::kP4100), rows);
  ASSERT_EQ(rows.size(), 1u) << "entry 0 is never written";
  EXPECT_EQ(rows[0].data[25], 'A');
  // A row that does not start with a number: its own number 0 as first row fills only the stand-in.
  SYSTEM_DATA other;
  PutBig16(row, 21, 0);
  ASSERT_TRUE(ReadPackRunsRow(other, Context(gen::kP4100), row.data(), row.size()));
  EXPECT_EQ(other.rows.packRuns.size(), 1u);
  // 100 bytes is short of the 144 a row takes, so the reader refuses it.
  EXPECT_FALSE(ReadPackRunsRow(other, Context(gen::kP4100), row.data(), 100));
}

TEST_F(SystemRowsP4100, PackRunNumbersFollowTheRowsOrder)
{
  // Each number is made of differing bytes, so the first byte of a field alone shows which order
  // it was written in.
  PACK_RUN_STORE run{};
  run.value = 0x0102030405060708ULL;
  run.originNumber = 0x0A0B;
  run.levels[0].tare = 0x11223344;
  run.levels[0].dates[0].offset = 0x5566;
  // The run stands twice because entry 0 is never written; the second copy gives the one row
  // expected below.
  m_data.rows.packRuns = {run, run};
  for (char order : {'N', 'H'}) {
    SystemRows rows;
    WritePackRunsRows(m_data, Context(gen::kP4100, order), rows);
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<BYTE>& row = rows[0].data;
    ASSERT_EQ(row.size(), 144u);
    // The 8-byte value starts at 56, the origin number follows at 64 and the levels at 66. Within
    // the first level the date offset lies 3 bytes in and the tare 10 bytes in.
    EXPECT_EQ(row[21 + 35], order == 'N' ? 0x01 : 0x08) << order;
    EXPECT_EQ(row[21 + 43], order == 'N' ? 0x0A : 0x0B) << order;
    EXPECT_EQ(row[21 + 45 + 3], order == 'N' ? 0x55 : 0x66) << order;
    EXPECT_EQ(row[21 + 45 + 10], order == 'N' ? 0x11 : 0x44) << order;
    SYSTEM_DATA back;
    ASSERT_TRUE(ReadPackRunsRow(back, Context(gen::kP4100, order), row.data(), row.size()));
    EXPECT_EQ(back.rows.packRuns.back().value, run.value);
    EXPECT_EQ(back.rows.packRuns.back().levels[0].tare, run.levels[0].tare);
  }
}

TEST_F(SystemRowsP4100, ManagerSecurityBetweenTheGenerations)
{
  std::vector<BYTE> p4000 = Row(2849);
  p4000[21 + 5] = 3;
  p4000[21 + 1337] = 9;
  ASSERT_TRUE(ReadManagerRecordRow(m_data, Context(gen::kP4000), p4000.data(), p4000.size()));
  // 2849 bytes less the 21 before the levels leaves 2828 levels. The P4100 row has room for 2943.
  EXPECT_EQ(m_data.rows.managerSecurity.size(), 2828u);
  SystemRows up;
  WriteManagerRecordRows(m_data, Context(gen::kP4100), up);
  ASSERT_EQ(up[0].data.size(), 2964u);
  // State 1337 held 9 in the P4000 row but goes out as 0 for P4100. The held list must keep the 9,
  // as the write back to P4000 below expects it again.
  EXPECT_EQ(up[0].data[21 + 1337], 0);
  EXPECT_EQ(up[0].data[21 + 5], 3);
  SystemRows down;
  WriteManagerRecordRows(m_data, Context(gen::kP4000), down);
  EXPECT_EQ(down[0].data, p4000) << "back in P4000 as it was";
  // More than the row holds is noted.
  m_data.rows.managerSecurity.resize(3000, 1);
  SystemRows full;
  WriteManagerRecordRows(m_data, Context(gen::kP4100), full);
  EXPECT_EQ(full[0].data.size(), 2964u);
  // 3000 levels do not fit the 2943 places: the row keeps its length and one note is left. A count
  // of exactly 1 also shows that the earlier read and writes noted nothing.
  EXPECT_EQ(m_notes.size(), 1u);
}

TEST_F(SystemRowsP4100, BarcodeFormatsStandAtTheirNumber)
{
  std::vector<BYTE> row = Row(25);
  row[21] = 4;
  row[23] = 3;
  AppendText(row, "02AAAAVPPPPPC");
  row.push_back(0);
  ASSERT_TRUE(ReadBcodesRow(m_data, Context(gen::kP4000), row.data(), row.size()));
  ASSERT_EQ(m_data.rows.barcodeFormats[0].size(), 5u);
  EXPECT_STREQ(m_data.rows.barcodeFormats[0][4].format, "02AAAAVPPPPPC");
  SystemRows rows;
  WriteBcodesRows(m_data, Context(gen::kP4100), rows);
  ASSERT_EQ(rows.size(), 4u) << "entries 1 to 4; entry 0 is never written";
  // The row read ended in a NUL, which the writer leaves off, so the last byte is dropped before
  // comparing.
  EXPECT_EQ(rows[3].data, std::vector<BYTE>(row.begin(), row.end() - 1));
}

TEST_F(SystemRowsP4100, CurrencyRatesByTheRowsCode)
{
  CRATES rate{};
  rate.rateNumber = 1;
  rate.rate = 0x01020304;
  rate.decimalPlaces = 2;
  rate.currencySymbol = 35;
  m_data.rows.currencyRates = {rate};
  // The rate starts at byte 22. A P4100 row follows its order code, so 'H' puts 0x04 first, while
  // a P4000 row is most-significant byte first even under 'H'.
  const struct {
    int generation;
    char order;
    BYTE first;
  } cases[] = {{gen::kP4100, 'N', 0x01}, {gen::kP4100, 'H', 0x04}, {gen::kP4000, 'H', 0x01}};
  for (const auto& c : cases) {
    SystemRows rows;
    WriteCratesRows(m_data, Context(c.generation, c.order), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].data[22], c.first) << c.order;
    SYSTEM_DATA back;
    ASSERT_TRUE(ReadCratesRow(back, Context(c.generation, c.order), rows[0].data.data(), rows[0].data.size()));
    EXPECT_EQ(back.rows.currencyRates[0].rate, rate.rate);
  }
}

TEST_F(SystemRowsP4100, NumberedListsRoundTrip)
{
  m_data.rows.nutrientTexts = {"", "Fat", "Salt"};
  INFOLABEL label{};
  label.labelNumber = 2;
  tztest::Put(label.text, "Info");
  m_data.rows.infoLabels = {INFOLABEL{}, INFOLABEL{}, label};
  m_data.rows.packRunDataNames[2] = {"", "one", std::string(20, 'x')};
  AI_TABLE_STRUCT ai{};
  ai.number = 10;
  m_data.rows.aiEntries = {ai};
  SystemRows rows;
  WriteNutrientTextsRows(m_data, Context(gen::kP4100), rows);
  WriteInfoLabelsRows(m_data, Context(gen::kP4100), rows);
  WritePackRunNamesRows(m_data, Context(gen::kP4100), rows);
  WriteAIEntriesRows(m_data, Context(gen::kP4100), rows);
  // Two nutrient texts, two info labels and two pack run names. The info label at place 1 is blank
  // and still gets a row; only place 0 is skipped.
  ASSERT_EQ(rows.size(), 2u + 2u + 2u) << "empty entries 0 and an AI entry without text write no row";
  SYSTEM_DATA back;
  // The table id picks the reader. The last branch takes any other id, so the count above has to
  // rule out an AI row first.
  for (const SystemRow& row : rows) {
    const bool read = row.tableId == 99   ? ReadNutrientTextsRow(back, Context(gen::kP4100), row.data.data(), row.data.size())
                      : row.tableId == 106 ? ReadInfoLabelsRow(back, Context(gen::kP4100), row.data.data(), row.data.size())
                                           : ReadPackRunNamesRow(back, Context(gen::kP4100), row.data.data(), row.data.size());
    ASSERT_TRUE(read) << row.tableId;
  }
  // The lists match including the empty text at place 0, which no row carried: the reader fills it
  // when the numbers start at 1.
  EXPECT_EQ(back.rows.nutrientTexts, m_data.rows.nutrientTexts);
  EXPECT_STREQ(back.rows.infoLabels[2].text, "Info");
  EXPECT_EQ(back.rows.packRunDataNames[2][2], std::string(16, 'x')) << "names keep 16 characters";
}

} // namespace
