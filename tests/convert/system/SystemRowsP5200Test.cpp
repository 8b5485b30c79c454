// Vouchers, totals batch reports, pack runs, AI entries, scroll messages,
// currency rates and PLU data print records of P5200 to P6400: the rows of
// each generation, their byte orders, and what saving down leaves out.
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/system/SystemRowsP5200.h"
#include "tests/convert/system/SystemTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace sysdata;

// The generation of the data and that of the row are set apart in each call, since most of these
// tests cross from one to the next. Each test gets a new fixture, so its lists start empty and
// positions such as packRuns[1] can be relied on.
class SystemRowsP5200 : public ::testing::Test {
protected:
  RowContext Context(int dataGeneration, int rowGeneration, char order = 'N')
  {
    RowContext context;
    context.dataGeneration = dataGeneration;
    context.rowGeneration = rowGeneration;
    context.byteOrder = order;
    context.notes = &m_notes;
    return context;
  }

  SystemNotes m_notes;
  SYSTEM_DATA m_data;
};

std::vector<BYTE> Row(std::size_t length) { return std::vector<BYTE>(length, 0); }

// A layout describes how a struct of values maps to a packed record. If the packed size drifted
// from the record constant, fields would move within the rows.
TEST_F(SystemRowsP5200, LayoutsHoldTheRecordsSizes)
{
  struct Case {
    const reclayout::Layout* layout;
    std::size_t size;
  };
  const Case cases[] = {{&VoucherLayout(), kVoucherRecord},         {&PluDataPrintLayout(), kPluDataPrintRecord},
                        {&TotalsBatchLayout(), kTotalsBatchRecord}, {&PackRunStoreLayout(), kNetPackRunRecord},
                        {&CratesP6100Layout(), kCratesP6100Record}};
  for (const Case& c : cases) {
    EXPECT_TRUE(reclayout::CheckLayout(*c.layout).empty()) << c.layout->name;
    // The values are all zero because only the packed length matters here. The struct's size,
    // valuesSize, is a different number from the record's size and may not be used in its place.
    const std::vector<BYTE> zeros(c.layout->valuesSize, 0);
    EXPECT_EQ(reclayout::PackRecord(*c.layout, zeros.data(), zeros.size(), gen::kP6400, 'N').size(), c.size)
      << c.layout->name;
  }
}

// ---- Vouchers -------------------------------------------------------------------------------------

TEST_F(SystemRowsP5200, VoucherDatesFollowTheRowsCode)
{
  // 'N' puts the most-significant byte first and 'I' the least-significant. Day 31 is 0x001F and
  // year 2024 is 0x07E8, so both bytes of each field are set by hand for each order.
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    SYSTEM_DATA data;
    std::vector<BYTE> row = Row(242);
    row[24] = 7;
    row[25] = order == 'N' ? 0x00 : 0x1F; // the expiry day, 31
    row[26] = order == 'N' ? 0x1F : 0x00;
    row[35] = order == 'N' ? 0x07 : 0xE8; // the second date's year, 2024
    row[36] = order == 'N' ? 0xE8 : 0x07;
    row[37] = 3;
    // Ten characters are copied without an end mark; the zero bytes already in the row end the
    // text.
    std::memcpy(row.data() + 41, "Half price", 10);
    ASSERT_TRUE(ReadVouchersRow(data, Context(gen::kP5200, gen::kP5000, order), row.data(), row.size()));
    // Vouchers are kept by number and not by place, so number 7 makes one entry and no empty ones
    // before it.
    ASSERT_EQ(data.rows.vouchers.count(7), 1u);
    const VOUCHER_STRUCT& voucher = data.rows.vouchers.at(7);
    EXPECT_EQ(voucher.expiry[0], 31);
    EXPECT_EQ(voucher.secondDate[2], 2024);
    EXPECT_EQ(voucher.barcodeFormat, 3);
    EXPECT_STREQ(voucher.description, "Half price");
    SystemRows rows;
    WriteVouchersRows(data, Context(gen::kP5200, gen::kP5200, order), rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tableId, 112);
    EXPECT_EQ(rows[0].cvn, 5000);
    // The row was read as P5000 and written as P5200 and must match byte for byte, which shows
    // that both share one form under cvn 5000.
    EXPECT_EQ(rows[0].data, row);
  }
}

TEST_F(SystemRowsP5200, AVoucherReadAgainReplacesTheFirst)
{
  // Both rows carry number 4 and differ only in the barcode format at byte 37, which tells which
  // of them is held.
  std::vector<BYTE> row = Row(242);
  row[24] = 4;
  row[37] = 1;
  ASSERT_TRUE(ReadVouchersRow(m_data, Context(gen::kP5200, gen::kP5200), row.data(), row.size()));
  row[37] = 2;
  ASSERT_TRUE(ReadVouchersRow(m_data, Context(gen::kP5200, gen::kP5200), row.data(), row.size()));
  ASSERT_EQ(m_data.rows.vouchers.size(), 1u);
  EXPECT_EQ(m_data.rows.vouchers.at(4).barcodeFormat, 2);
  // A row one byte short is refused before it can touch the voucher already held.
  EXPECT_FALSE(ReadVouchersRow(m_data, Context(gen::kP5200, gen::kP5200), row.data(), 241));
  EXPECT_EQ(m_data.rows.vouchers.at(4).barcodeFormat, 2);
}

// ---- Totals batch ------------------------------------------------------------------------------

TEST_F(SystemRowsP5200, TotalsBatchReportsAppendInOrder)
{
  // One buffer serves all three reports, so each read must take its values out before the next
  // pass changes them. After the loop the buffer still holds report 3, which the last comparison
  // uses.
  std::vector<BYTE> row = Row(64);
  for (BYTE report = 1; report <= 3; ++report) {
    row[23] = report;
    row[45] = static_cast<BYTE>(report + 4); // the security level
    row[63] = 1;                             // the last report flag
    ASSERT_TRUE(ReadTotalsBatchRow(m_data, Context(gen::kP5200, gen::kP5000), row.data(), row.size()));
  }
  ASSERT_EQ(m_data.rows.totalsBatches.size(), 3u);
  // Reports stand in the order read and not at their number: index 1 is report 2, whose level is 2
  // + 4 = 6.
  EXPECT_EQ(m_data.rows.totalsBatches[1].securityLevel, 6);
  // The last total is the row's last byte, 63, so a row of 63 bytes would miss it and is refused
  // below.
  EXPECT_EQ(m_data.rows.totalsBatches[2].totals[17], 1);
  EXPECT_FALSE(ReadTotalsBatchRow(m_data, Context(gen::kP5200, gen::kP5200), row.data(), 63));
  SystemRows rows;
  WriteTotalsBatchRows(m_data, Context(gen::kP6000, gen::kP5300), rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].cvn, 5000);
  EXPECT_EQ(rows[2].data, row);
}

// ---- Pack runs ------------------------------------------------------------------------------------

std::vector<BYTE> PackRunRow(WORD number, char order)
{
  std::vector<BYTE> row = Row(145);
  // The number stands in the row twice, at 21 and 23, and both copies follow the row's order.
  // Number 12 is 00 0C under 'N' and 0C 00 otherwise.
  for (std::size_t at : {21u, 23u}) {
    row[at] = order == 'N' ? static_cast<BYTE>(number >> 8) : static_cast<BYTE>(number);
    row[at + 1] = order == 'N' ? static_cast<BYTE>(number) : static_cast<BYTE>(number >> 8);
  }
  std::memcpy(row.data() + 25, "Sausages", 8);
  row[66] = 3;  // level count
  row[69] = 2;  // first level, duplicate labels
  // The tare takes the four bytes 77 to 80. Its value 16 fits in one of them, the last for 'N' and
  // the first for the other order.
  row[77] = order == 'N' ? 0 : 0x10; // first level's tare, 16
  row[80] = order == 'N' ? 0x10 : 0;
  return row;
}

TEST_F(SystemRowsP5200, PackRunsFillTheStandInAndDropOthers)
{
  // A number outside the accepted range behaves differently the first time. With the list empty
  // the row fills entry 0; read again, it is dropped, though the reader still returns true.
  for (const WORD number : {0, 150}) {
    SYSTEM_DATA data;
    const std::vector<BYTE> row = PackRunRow(number, 'N');
    ASSERT_TRUE(ReadPackRunsP5200Row(data, Context(gen::kP5200, gen::kP5200), row.data(), row.size()));
    EXPECT_EQ(data.rows.packRuns.size(), 1u) << number << " fills entry 0";
    ASSERT_TRUE(ReadPackRunsP5200Row(data, Context(gen::kP5200, gen::kP5200), row.data(), row.size()));
    EXPECT_EQ(data.rows.packRuns.size(), 1u) << number << " is dropped";
  }
  const std::vector<BYTE> row = PackRunRow(99, 'N');
  ASSERT_TRUE(ReadPackRunsP5200Row(m_data, Context(gen::kP5300, gen::kP5200), row.data(), row.size()));
  EXPECT_EQ(m_data.rows.packRuns.size(), 2u) << "the first also stands at 0";
  // 144 bytes is the older row's length. Under P5200 it is one short and is refused, so the row
  // generation decides the form, not the length.
  EXPECT_FALSE(ReadPackRunsP5200Row(m_data, Context(gen::kP5300, gen::kP5200), row.data(), 144));
  EXPECT_EQ(m_data.rows.packRuns.size(), 2u);
}

TEST_F(SystemRowsP5200, PackRunRowsOfP5200RoundTripInBothOrders)
{
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    SYSTEM_DATA data;
    std::vector<BYTE> row = PackRunRow(12, order);
    ASSERT_TRUE(ReadPackRunsP5200Row(data, Context(gen::kP5200, gen::kP5200, order), row.data(), row.size()));
    ASSERT_EQ(data.rows.packRuns.size(), 2u);
    const PACK_RUN_STORE& store = data.rows.packRuns[1];
    // The run stands at place 1 but keeps its own number 12, which the writer needs to give back
    // the same row.
    EXPECT_EQ(store.number, 12);
    EXPECT_EQ(store.levels[0].tare, 16u);
    EXPECT_STREQ(store.description, "Sausages");
    SystemRows rows;
    WritePackRunsP5200Rows(data, Context(gen::kP5300, gen::kP5200, order), rows);
    ASSERT_EQ(rows.size(), 1u) << "entry 0 is never written";
    EXPECT_EQ(rows[0].cvn, 5200);
    EXPECT_EQ(rows[0].data, row);
  }
}

TEST_F(SystemRowsP5200, PackRunsBetweenP4100AndP5200Rows)
{
  // A P4100 row: no level count, the levels one byte earlier.
  std::vector<BYTE> old = Row(144);
  // In this form the first level starts one byte earlier than in PackRunRow: duplicate labels at
  // 68 instead of 69, and the tare at 76 to 79 instead of 77 to 80.
  old[21] = 0;
  old[22] = 8;
  old[23] = 0;
  old[24] = 8;
  std::memcpy(old.data() + 25, "Ham", 3);
  old[68] = 5; // first level, duplicate labels
  old[79] = 0x20; // first level's tare, big-endian
  ASSERT_TRUE(ReadPackRunsP5200Row(m_data, Context(gen::kP5200, gen::kP5000), old.data(), old.size()));
  ASSERT_EQ(m_data.rows.packRuns.size(), 2u);
  const PACK_RUN_STORE& store = m_data.rows.packRuns[1];
  EXPECT_EQ(store.number, 8);
  EXPECT_EQ(store.numberAgain, 8);
  // The older row carries no level count, so the reader supplies 3.
  EXPECT_EQ(store.levelCount, 3);
  EXPECT_EQ(store.levels[0].duplicateLabels, 5);
  EXPECT_EQ(store.levels[0].tare, 0x20u);
  SystemRows rows;
  WritePackRunsP5200Rows(m_data, Context(gen::kP5200, gen::kP5000), rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cvn, 4000);
  ASSERT_EQ(rows[0].data.size(), 144u);
  // The 5 held goes out as 1 in the older form. The test then sets the same byte in its own copy,
  // so that the comparison of the whole row covers all other bytes unchanged.
  EXPECT_EQ(rows[0].data[68], 1) << "the older scales know one duplicate label";
  old[68] = 1;
  EXPECT_EQ(rows[0].data, old);
}

// ---- AI entries ---------------------------------------------------------------------------------

TEST_F(SystemRowsP5200, AICodesTheOlderScaleLacksGoOutEmpty)
{
  const auto entry = [](const char* code, WORD number) {
    AI_TABLE_STRUCT ai{};
    tztest::Put(ai.text, code);
    ai.number = number;
    return ai;
  };
  // The first code is blanked for P5300, the second for P5000, the third is empty from the start,
  // and the fourth passes everywhere.
  m_data.rows.aiEntries = {entry("%%K5", 0x0102), entry("%%+6.7%%", 3), entry("", 0), entry("%%10", 4)};
  struct Case {
    int data;
    int row;
    std::size_t rows;
    WORD cvn;
    std::vector<bool> blank;
  };
  // Only P6000 writing P5300 and P5200 writing P5000 blank codes. There each entry gets a row, the
  // empty one included, so row i still stands for entry i. In the other cases the empty entry gets
  // no row and three are left, P5300 writing P5200 among them.
  const Case cases[] = {
    {gen::kP6000, gen::kP5300, 4, 4000, {true, false, true, false}},
    {gen::kP5200, gen::kP5000, 4, 4000, {false, true, true, false}},
    {gen::kP6000, gen::kP6000, 3, 6000, {false, false, false}},
    {gen::kP6100, gen::kP6000, 3, 6000, {false, false, false}},
    {gen::kP5300, gen::kP5200, 3, 4000, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "generation " << c.data << " writing " << c.row);
    SystemRows rows;
    WriteAIEntriesP5200Rows(m_data, Context(c.data, c.row), rows);
    ASSERT_EQ(rows.size(), c.rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].cvn, c.cvn);
      ASSERT_EQ(rows[i].data.size(), 54u);
      // Blank means that both the code's first character and the two value bytes are zero. The
      // first entry's value, 0x0102, would show if only its text had been cleared.
      EXPECT_EQ(rows[i].data[21] == 0 && rows[i].data[52] == 0 && rows[i].data[53] == 0, c.blank[i]) << i;
    }
  }
  // The value is big-endian in every row.
  SystemRows rows;
  // 'I' asks for the least-significant byte first, but the value 0x0102 must still go out as 01
  // 02.
  WriteAIEntriesP5200Rows(m_data, Context(gen::kP5200, gen::kP5000, 'I'), rows);
  EXPECT_EQ(rows[0].data[52], 0x01);
  EXPECT_EQ(rows[0].data[53], 0x02);
  // The match is exact: a trailing space is enough for "%%K5 " not to be taken.
  EXPECT_TRUE(IsDeweyNew("%%13.2%%"));
  EXPECT_FALSE(IsDeweyNew("%%K1"));
  EXPECT_FALSE(IsDeweyNew("%%K5 "));
}

// ---- Scroll messages -----------------------------------------------------------------------------

TEST_F(SystemRowsP5200, ScrollMessagesForP5300)
{
  SCROLL_MESSAGE typed{};
  typed.number = 0;
  typed.type = 1;
  tztest::Put(typed.text, "Moving logo");
  SCROLL_MESSAGE empty{};
  empty.number = 1;
  SCROLL_MESSAGE longText{};
  // The message's own number is 9 but it stands at place 2. The row must carry the place, so the
  // two are made to differ.
  longText.number = 9;
  tztest::Put(longText.text, std::string(300, 'x'));
  m_data.rows.scrollMessagesP6000 = {typed, empty, longText};
  SystemRows rows;
  WriteScrollMessagesP6000Rows(m_data, Context(gen::kP6000, gen::kP5300), rows);
  ASSERT_EQ(rows.size(), 1u) << "type 1 and empty texts are not written";
  EXPECT_EQ(rows[0].cvn, 11);
  EXPECT_EQ(rows[0].data[21], 2) << "numbered by place";
  // The text starts at byte 22 and is cut from 300 to 200 characters, with one byte after it: 22 +
  // 200 + 1 = 223.
  ASSERT_EQ(rows[0].data.size(), 223u);
  EXPECT_EQ(TextAt(rows[0].data.data(), rows[0].data.size(), 22), std::string(200, 'x'));
}

TEST_F(SystemRowsP5200, ScrollMessagesOfP6000ComeBackAsWritten)
{
  // The P5300 form has only the number before its text, which starts at byte 22. The P6000 form
  // below has three more bytes and starts its text at 25.
  std::vector<BYTE> p5300 = Row(22);
  p5300[21] = 3;
  AppendText(p5300, "Fresh bread");
  ASSERT_TRUE(
    ReadScrollMessagesP6000Row(m_data, Context(gen::kP6000, gen::kP5300), p5300.data(), p5300.size()));
  // Number 3 in an empty list makes places 0 to 2 first, so four entries result.
  ASSERT_EQ(m_data.rows.scrollMessagesP6000.size(), 4u);
  std::vector<BYTE> p6000 = Row(25);
  p6000[21] = 1;
  p6000[22] = 2;
  p6000[23] = 1;
  p6000[24] = 5;
  AppendText(p6000, "Today only");
  ASSERT_TRUE(
    ReadScrollMessagesP6000Row(m_data, Context(gen::kP6100, gen::kP6000), p6000.data(), p6000.size()));
  const std::vector<SCROLL_MESSAGE>& list = m_data.rows.scrollMessagesP6000;
  // Number 1 is inserted at place 1 and not written over what is there. The list grows to five and
  // the message read first moves from place 3 to 4.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_STREQ(list[4].text, "Fresh bread") << "later entries move up";
  EXPECT_EQ(list[4].type, 0);
  SystemRows rows;
  WriteScrollMessagesP6000Rows(m_data, Context(gen::kP6100, gen::kP6000), rows);
  // Message 0, 1 and 3: the places the list grew over (2, 3) are no messages.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].cvn, 6000);
  EXPECT_EQ(rows[1].data, p6000) << "cut to 26 and the text";
  // 24 bytes does not cover the 25 before the text, so the row is refused and the list keeps its
  // length.
  EXPECT_FALSE(ReadScrollMessagesP6000Row(m_data, Context(gen::kP6000, gen::kP6000), p6000.data(), 24));
  EXPECT_EQ(m_data.rows.scrollMessagesP6000.size(), 5u);
  // A text that runs to the end of the row, without its NUL, is cut to the field.
  const std::vector<BYTE> unended(25 + 600, 'y');
  ASSERT_TRUE(
    ReadScrollMessagesP6000Row(m_data, Context(gen::kP6000, gen::kP6000), unended.data(), unended.size()));
  EXPECT_EQ(std::strlen(m_data.rows.scrollMessagesP6000.back().text), 400u);
}

// ---- Currency rates ------------------------------------------------------------------------------

TEST_F(SystemRowsP5200, CurrencyRatesOfP6000GetPositionAndSeparator)
{
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    SYSTEM_DATA data;
    std::vector<BYTE> row = Row(28);
    row[21] = 1;
    // The rate takes bytes 22 to 25. The value 80 fits in one byte, the last for 'N' and the first
    // for 'I'.
    row[order == 'N' ? 25 : 22] = 0x50; // rate 80
    row[26] = 2;
    row[27] = 4;
    ASSERT_TRUE(ReadCurrencyRatesP6100Row(data, Context(gen::kP6100, gen::kP6000, order), row.data(), row.size()));
    ASSERT_TRUE(ReadCurrencyRatesP6100Row(data, Context(gen::kP6100, gen::kP6000, order), row.data(), row.size()));
    // The same row read twice gives two rates, as each row is added to the list. The second is
    // there to show that the writer sends only the first.
    ASSERT_EQ(data.rows.currencyRatesP6100.size(), 2u);
    const CRATES_P6100& rate = data.rows.currencyRatesP6100[0];
    EXPECT_EQ(rate.rate, 80);
    EXPECT_EQ(rate.currencySymbol, 4);
    // The P6000 row ends at byte 27, while the symbol position is kept at byte 28 of the P6100
    // row. The reader therefore supplies 2 for the position and 0 for the separator.
    EXPECT_EQ(rate.symbolPosition, 2);
    EXPECT_EQ(rate.separator, 0);
    SystemRows down;
    WriteCurrencyRatesP6100Rows(data, Context(gen::kP6100, gen::kP6000, order), down);
    ASSERT_EQ(down.size(), 1u) << "only the first rate";
    EXPECT_EQ(down[0].cvn, 11);
    // Going down, the two added fields are left out again and the row matches the one read.
    EXPECT_EQ(down[0].data, row);
    SystemRows up;
    WriteCurrencyRatesP6100Rows(data, Context(gen::kP6200, gen::kP6100, order), up);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].cvn, 6100);
    ASSERT_EQ(up[0].data.size(), 30u);
    EXPECT_EQ(up[0].data[28], 2) << "the symbol position";
    SYSTEM_DATA back;
    ASSERT_TRUE(ReadCurrencyRatesP6100Row(back, Context(gen::kP6200, gen::kP6100, order), up[0].data.data(), 30));
    EXPECT_EQ(back.rows.currencyRatesP6100[0].rate, 80);
    // A P6100 row needs all 30 bytes; one short is refused and no second rate is added.
    EXPECT_FALSE(ReadCurrencyRatesP6100Row(back, Context(gen::kP6200, gen::kP6100, order), up[0].data.data(), 29));
    EXPECT_EQ(back.rows.currencyRatesP6100.size(), 1u);
  }
  // The fixture's own data was never filled in this test, so it stands for a list without rates,
  // and the writer must cope with there being no first one.
  SystemRows none;
  WriteCurrencyRatesP6100Rows(m_data, Context(gen::kP6100, gen::kP6100), none);
  EXPECT_TRUE(none.empty());
}

// ---- PLU data print records --------------------------------------------------------------------------

TEST_F(SystemRowsP5200, PluDataPrintDatesAreBigEndianWhateverTheCode)
{
  // The dates are laid out most-significant byte first although the first read is given 'I'. Bytes
  // 25 and 26 are 00 0C, day 12; read the other way round they would give 3072.
  std::vector<BYTE> row = Row(246);
  row[24] = 10;
  row[26] = 0x0C; // expiry day 12
  row[43] = 1;    // weighing enabled
  row[44] = 4;    // security level
  ASSERT_TRUE(ReadPluDataPrintRow(m_data, Context(gen::kP6400, gen::kP6200, 'I'), row.data(), row.size()));
  ASSERT_EQ(m_data.rows.pluDataPrint.count(10), 1u);
  EXPECT_EQ(m_data.rows.pluDataPrint.at(10).expiry[0], 12);
  EXPECT_EQ(m_data.rows.pluDataPrint.at(10).securityLevel, 4);
  row[44] = 6;
  ASSERT_TRUE(ReadPluDataPrintRow(m_data, Context(gen::kP6400, gen::kP6400), row.data(), row.size()));
  // Records are kept by number, so the second row with number 10 replaces the first and the count
  // stays at 1.
  EXPECT_EQ(m_data.rows.pluDataPrint.size(), 1u);
  EXPECT_EQ(m_data.rows.pluDataPrint.at(10).securityLevel, 6) << "read again, replaced";
  EXPECT_FALSE(ReadPluDataPrintRow(m_data, Context(gen::kP6400, gen::kP6400), row.data(), 245));
  // A received record is written back as the reply held it, so that saving
  // a received file keeps it; P6200 has none.
  SystemRows rows;
  WritePluDataPrintRows(m_data, Context(gen::kP6400, gen::kP6400), rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].tableId, 127);
  EXPECT_EQ(rows[0].cvn, 6400);
  // These three bytes were 0 in the row read, but the writer fills them, so they are set here
  // before comparing. Everything else must match the row last read, with security level 6.
  row[21] = 1;
  row[22] = 10;
  row[23] = 10;
  EXPECT_EQ(rows[0].data, row);
  SystemRows none;
  // The same record is still held here; it is the row generation P6200 that makes the writer
  // produce nothing.
  WritePluDataPrintRows(m_data, Context(gen::kP6400, gen::kP6200), none);
  EXPECT_TRUE(none.empty());
}

} // namespace
