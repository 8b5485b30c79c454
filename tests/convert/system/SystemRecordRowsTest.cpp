// The rows of "System Data": golden bytes of each record kind, the moves and
// swaps the rows make, round trips, and rows too short for their record.
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemRecordRows.h"
#include "convert/system/SystemRowKinds.h"
#include "tests/convert/system/SystemTestSupport.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace sysdata;
using tztest::Put;

// These tests run the row writers and readers of the system tables against known bytes, against
// each other and against rows that are too short. Writers turn a SYSTEM_DATA into rows, and
// readers put one row at a time back into a SYSTEM_DATA. The tests reach them directly or through
// the row kinds looked up by table and generation. Settings are global state that reading barcode
// formats changes, so the fixture clears them around each test. A separate test at the end checks
// which version number each generation stamps on a table's rows.
class SystemRecordRows : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }

  RowContext Context(char order = 'N', int action = 0)
  {
    RowContext context;
    context.dataGeneration = gen::kP4000;
    context.rowGeneration = gen::kP4000;
    context.byteOrder = order;
    context.action = action;
    context.notes = &m_notes;
    return context;
  }

  // The rows a writer makes, each as its table id and the bytes from 21 on in hex.
  static std::vector<std::string> Hex(const SystemRows& rows)
  {
    std::vector<std::string> out;
    for (const SystemRow& row : rows) {
      std::string text = std::to_string(row.tableId) + "/" + std::to_string(row.cvn) + ":";
      for (std::size_t i = kRowHeaderSpace; i < row.data.size(); ++i) {
        // Two hex digits and the NUL that snprintf adds.
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", row.data[i]);
        text += byte;
      }
      out.push_back(text);
    }
    return out;
  }

  SystemNotes m_notes;
};

// Each call starts with an empty list, so the result holds the rows of this one writer only.
SystemRows Rows(RowWriter write, const SYSTEM_DATA& data, const RowContext& context)
{
  SystemRows rows;
  write(data, context, rows);
  return rows;
}

TEST_F(SystemRecordRows, GoldenRowsOfEachKind)
{
  SYSTEM_DATA data;
  data.signOnTexts = {"Hi", "unused"};
  // The empty message in the middle writes no row, yet "C" keeps its number 2.
  data.salesMessages = {"A", "", "C"};
  data.taxRates = {0x01020304};
  data.storedTares = {-2};
  data.departmentAssignments = {1, 2, 3};
  data.operatorTrainingText = "T";
  OPERATOR_DETAILS op = DefaultOperator();
  // Name, PIN, mode and security are set over the defaults; the 01 between mode and security in
  // the expected row is not set here and comes with DefaultOperator().
  Put(op.name, "Al");
  op.pin[0] = '9';
  op.mode = 2;
  op.security = 3;
  data.operators = {op};
  DISCOUNT_TABLE discount{};
  discount.type = 1;
  Put(discount.text, "D");
  discount.value = 0x0A0B0C0D;
  discount.security = 4;
  data.discounts = {discount};
  ACCOUNT_RECORD account{};
  Put(account.reference, "R");
  // Unlike an empty promotion 0, an empty account record 0 does get a row, so two rows are
  // expected.
  data.accountRecords = {ACCOUNT_RECORD{}, account};
  EURO_DATA euro{};
  // 1956 is 0x07A4, four bytes in the row, while the factor 1000 shrinks to its power of ten, 03.
  // With the index in front and the flag behind, that gives 00 000007a4 03 02.
  euro.valueA = 1956;
  euro.valueB = 1000;
  euro.flag = 2;
  data.euroData = {euro};
  data.settings.accountEntry = 1;
  // The marks 1 to 9 stand at different places among zeros, so a field that moves or changes its
  // length shows up in the expected row.
  data.settings.carcassSetup[0] = 2;
  data.settings.carcassSetupValue = 0x0304;
  data.settings.carcassSetupMore[1] = 5;
  data.settings.totalsReportConfig[3] = 6;
  data.settings.systemParameters[0] = 7;
  data.settings.systemParameters[3] = 9;

  const std::string zeros17(34, '0');
  const struct {
    RowWriter write;
    std::vector<std::string> rows;
  } cases[] = {
    {&WriteSystemParametersRows, {"86/4000:0102000003040005000000060007000009" "0000"}},
    {&WriteSignOnRows, {"1/11:00486900"}},
    {&WriteSalesMessagesRows, {"6/11:004100", "6/11:024300"}},
    {&WriteTaxRatesRows, {"20/11:0102030400"}},
    {&WriteStoredTaresRows, {"19/11:fffffffe00"}},
    {&WriteCurrencyRateRows, {"15/11:00000007a40302"}},
    {&WriteDepartmentAssignmentsRows, {"40/11:010203"}},
    {&WriteTrainingTextRows, {"61/11:5400"}},
    // Index, then the 29-byte record as it is.
    {&WriteOperatorsRows, {"60/11:00416c" + std::string(30, '0') + "39" + std::string(16, '0') + "020103"}},
    // Index, type, 17-byte text, value big-endian, security.
    {&WriteDiscountsRows, {"62/11:000144" + std::string(32, '0') + "0a0b0c0d04"}},
    // Key space, index big-endian, the 33-byte record.
    {&WriteAccountRecordsRows,
     {"79/4000:" + std::string(36, '0') + "0000" + std::string(66, '0'),
      "79/4000:" + std::string(36, '0') + "000152" + std::string(64, '0')}},
  };
  // The trace names a failing case by its first expected row, which starts with the table id.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows.front());
    EXPECT_EQ(Hex(Rows(c.write, data, Context())), c.rows);
  }
}

TEST_F(SystemRecordRows, EveryKindComesBackAsItWasWritten)
{
  SYSTEM_DATA sample = tztest::SampleSystem(gen::k00400);
  // Payment key rows are written from the numbered keys, so the sample's plain key is wrapped
  // here; numbers 1 and 4 leave a gap that has to survive.
  sample.numberedPaymentKeys = {{1, sample.paymentKeys[0], 1}, {4, sample.paymentKeys[0], 0}};
  // An empty promotion in front moves the sample's own ones to start at 1; the empty one writes no
  // row.
  sample.batchPromotions.insert(sample.batchPromotions.begin(), PROMO_BATCH{});
  // With all 25 levels present the writer fills in none from the defaults.
  sample.salesSecurityLevels.resize(25, 1);
  for (SystemTable table : {SystemTable::System}) {
    SYSTEM_DATA back;
    SystemRows first;
    for (const RowKind* kind : RowKindsOf(table, gen::kP4000))
      kind->write(sample, Context(), first);
    // All rows go into the same record, each through the reader its table id selects.
    for (const SystemRow& row : first) {
      SCOPED_TRACE(row.tableId);
      ASSERT_TRUE(FindRowKind(row.tableId, gen::kP4000)->read(back, Context(), row.data.data(), row.data.size()));
    }
    SystemRows again;
    for (const RowKind* kind : RowKindsOf(table, gen::kP4000))
      kind->write(back, Context(), again);
    // Rows are compared rather than records, so a field that no writer puts out could be lost
    // without failing here.
    EXPECT_EQ(Hex(again), Hex(first));
  }
}

TEST_F(SystemRecordRows, PaymentKeysOfTypeZeroAreNoKeys)
{
  SYSTEM_DATA data;
  PAYMENT_KEY key{};
  key.keyNumber = 3;
  key.key.type = 2;
  key.key.conversionRate = 0x01020304;
  Put(key.key.description, "Card");
  key.flag = 1;
  // The copy keeps number 3 and differs only in its type. Its row is written and accepted, but
  // reading it must not add a second key.
  PAYMENT_KEY none = key;
  none.key.type = 0;
  data.numberedPaymentKeys = {key, none};
  const SystemRows rows = Rows(&WritePaymentKeysRows, data, Context());
  ASSERT_EQ(rows.size(), 2u);
  // Number at byte 21, type at 39, the rate from 40 to 43 and the flag in the last byte, 69.
  EXPECT_EQ(rows[0].data.size(), 70u);
  EXPECT_EQ(rows[0].data[21], 3);
  EXPECT_EQ(rows[0].data[39], 2);
  EXPECT_EQ(rows[0].data[40], 0x01) << "the rate is big-endian";
  EXPECT_EQ(rows[0].data[69], 1);
  SYSTEM_DATA back;
  for (const SystemRow& row : rows)
    EXPECT_TRUE(ReadPaymentKeysRow(back, Context(), row.data.data(), row.data.size()));
  ASSERT_EQ(back.numberedPaymentKeys.size(), 1u);
  EXPECT_EQ(back.numberedPaymentKeys[0].key.conversionRate, 0x01020304);
}

TEST_F(SystemRecordRows, PromotionBatchesRoundTripFromOne)
{
  SYSTEM_DATA data;
  PROMO_BATCH promotion{};
  Put(promotion.name, "Summer");
  // The values 1 to 10 are all different and none is 0, so a 0 in the seconds bytes can't be a
  // value that slipped. values[4] is 5 and lands in byte 52, just before the start seconds.
  for (int i = 0; i < 10; ++i)
    promotion.values[i] = static_cast<WORD>(i + 1);
  promotion.flag = 0x01;
  data.batchPromotions = {PROMO_BATCH{}, promotion};
  SystemRows rows = Rows(&WritePromotionBatchesRows, data, Context());
  ASSERT_EQ(rows.size(), 1u) << "an empty promotion 0 writes no row";
  // This refers into rows, which must stay unchanged while the bytes are checked and read back;
  // the last check therefore writes into a list of its own.
  const std::vector<BYTE>& row = rows[0].data;
  EXPECT_EQ(row[21], 1);
  EXPECT_EQ(row[67], 0x80) << "the day byte is bit-reversed";
  EXPECT_EQ(row[54], 0);
  EXPECT_EQ(row[53], 0) << "start seconds";
  EXPECT_EQ(row[52], 5);
  EXPECT_EQ(row[66], 0) << "end seconds";
  SYSTEM_DATA back;
  ASSERT_TRUE(ReadPromotionBatchesRow(back, Context(), row.data(), row.size()));
  ASSERT_EQ(back.batchPromotions.size(), 2u);
  EXPECT_STREQ(back.batchPromotions[1].name, "Summer");
  EXPECT_EQ(back.batchPromotions[1].flag, 0x01);
  EXPECT_EQ(back.batchPromotions[1].values[9], 10);
  // A promotion at 0 that holds something goes out under 0.
  data.batchPromotions[0] = promotion;
  EXPECT_EQ(Rows(&WritePromotionBatchesRows, data, Context()).size(), 2u);
}

TEST_F(SystemRecordRows, SecurityLevelRows)
{
  SYSTEM_DATA data;
  data.salesSecurityLevels = {5, 5, 5};
  const SystemRows sales = Rows(&WriteSalesSecurityRows, data, Context());
  ASSERT_EQ(sales.size(), 1u);
  // 21 bytes of header space, one more byte and 25 levels make 47.
  ASSERT_EQ(sales[0].data.size(), 47u);
  const std::span<const BYTE> defaults = SalesSecurityDefaults(gen::kP4000);
  // The defaults run one place ahead of the list: with three levels given, k = 3 puts defaults[4]
  // into byte 25. Only the row is filled up this way.
  for (std::size_t k = 0; k < 25; ++k)
    EXPECT_EQ(sales[0].data[22 + k], k < 3 ? 5 : defaults[k + 1]) << k;
  EXPECT_EQ(data.salesSecurityLevels.size(), 3u) << "the list stays as it was";

  data.managerSecurityLevels.assign(2000, 0);
  data.managerSecurityLevels[1854] = 5;
  // State 0 gets a value that would be noticed, so the 0 expected at byte 21 proves that it was
  // left out.
  data.managerSecurityLevels[0] = 7;
  const SystemRows manager = Rows(&WriteManagerSecurityRows, data, Context());
  ASSERT_EQ(manager.size(), 1u);
  const std::vector<BYTE>& row = manager[0].data;
  ASSERT_EQ(row.size(), 2849u);
  EXPECT_EQ(manager[0].cvn, 0xFFFF);
  EXPECT_EQ(row[21], 0) << "state 0 is not written";
  // State 1854 lands at byte 1921 and must find its way back to 1854 when read.
  EXPECT_EQ(row[1921], 5);
  EXPECT_EQ(row[1875], 0);
  EXPECT_EQ(row[2721], 1);
  SYSTEM_DATA back;
  ASSERT_TRUE(ReadManagerSecurityRow(back, Context(), row.data(), row.size()));
  // The list comes back with 2631 entries although 2000 were written, so its length doesn't
  // survive the round trip.
  ASSERT_EQ(back.managerSecurityLevels.size(), 2631u);
  EXPECT_EQ(back.managerSecurityLevels[1854], 5);
  EXPECT_EQ(back.managerSecurityLevels[1900], 0);
  // An empty list still writes its row.
  EXPECT_EQ(Rows(&WriteManagerSecurityRows, SYSTEM_DATA{}, Context()).size(), 1u);
  // An empty sales list writes nothing, whereas the manager row goes out regardless.
  EXPECT_TRUE(Rows(&WriteSalesSecurityRows, SYSTEM_DATA{}, Context()).empty());
}

TEST_F(SystemRecordRows, CurrencyRatesKeepTheirPowerOfTen)
{
  const struct {
    LONG factor;
    BYTE index;
    // The row stores only an exponent. 1000 becomes 3 and returns as 1000, but 7 is no power of
    // ten, is stored as 0 and returns as 1.
    LONG back;
  } cases[] = {{1000, 3, 1000}, {1, 0, 1}, {7, 0, 1}, {10000000, 7, 10000000}};
  for (const auto& c : cases) {
    SYSTEM_DATA data;
    EURO_DATA euro{};
    euro.valueB = c.factor;
    data.euroData = {euro};
    const SystemRows rows = Rows(&WriteCurrencyRateRows, data, Context());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].data[26], c.index) << c.factor;
    SYSTEM_DATA back;
    ASSERT_TRUE(ReadCurrencyRateRow(back, Context(), rows[0].data.data(), rows[0].data.size()));
    EXPECT_EQ(back.euroData[0].valueB, c.back);
  }
  // 28 bytes is the full row length, so the refusal comes from index 8, one above the largest case
  // in the table, and not from the length.
  std::vector<BYTE> bad(28, 0);
  bad[26] = 8;
  SYSTEM_DATA untouched;
  EXPECT_FALSE(ReadCurrencyRateRow(untouched, Context(), bad.data(), bad.size()));
  EXPECT_TRUE(untouched.euroData.empty());
}

TEST_F(SystemRecordRows, BarcodeFormatRows)
{
  SYSTEM_DATA data;
  BARCODE_FORMAT format{};
  format.type = 3;
  Put(format.format, "02AAAAVPPPPPC");
  data.barcodeFormats[2] = {format};
  data.barcodeFormats[0] = {format, format};
  const SystemRows rows = Rows(&WriteBarcodeFormatsRows, data, Context());
  // Sub-table 2 comes first; the two formats of sub-table 0 follow, numbered from 1 in byte 21.
  ASSERT_EQ(rows.size(), 3u) << "sub-table 2 goes out alone";
  EXPECT_EQ(rows[0].data[22], 2);
  EXPECT_EQ(rows[1].data[21], 1);
  EXPECT_EQ(rows[2].data[21], 2);
  // The format text is 13 characters long, so the row follows its length: 40 bytes here.
  EXPECT_EQ(rows[2].data.size(), 25u + 13 + 2);
  SYSTEM_DATA back;
  for (const SystemRow& row : rows)
    ASSERT_TRUE(ReadBarcodeFormatsRow(back, Context(), row.data.data(), row.data.size()));
  EXPECT_EQ(back.barcodeFormats[0].size(), 2u);
  EXPECT_EQ(back.barcodeFormats[2].size(), 1u);
  // Reading also leaves the format in the settings, under its number, with the type digit 3 in
  // front of the text.
  EXPECT_EQ(GetProfileString("Barcode Formats", "Barcode 2", ""), "302AAAAVPPPPPC");
  // Format number 0 of sub-table 0 is no label format.
  std::vector<BYTE> zero = rows[1].data;
  zero[21] = 0;
  SYSTEM_DATA none;
  ASSERT_TRUE(ReadBarcodeFormatsRow(none, Context(), zero.data(), zero.size()));
  EXPECT_TRUE(none.barcodeFormats[0].empty());
}

TEST_F(SystemRecordRows, ShortRowsAreRefusedAndChangeNothing)
{
  for (WORD id : {86, 1, 6, 4, 7, 20, 19, 15, 60, 62, 64, 96, 72, 82, 79}) {
    SCOPED_TRACE(id);
    SYSTEM_DATA data = tztest::SampleSystem(gen::k00400);
    const SYSTEM_DATA before = data;
    // These lengths go beyond the bare header space but stay short of the record: table 96 needs
    // 2849 bytes and gets 2000, table 79 needs 74 and gets 50. The remaining ids get just the 21
    // header bytes.
    std::vector<BYTE> row(id == 96 ? 2000 : id == 4 ? 100 : id == 79 ? 50 : id == 72 ? 60 : id == 82 ? 50 : 21, 0);
    // An operator row takes 51 bytes and a discount row 45, so 40 cuts both off inside the record.
    if (id == 60 || id == 62)
      row.resize(40, 0);
    EXPECT_FALSE(FindRowKind(id, gen::kP4000)->read(data, Context(), row.data(), row.size()));
    SystemRows a;
    SystemRows b;
    // The records are compared through the rows of every kind, so damage to another table's data
    // would show as well.
    for (const RowKind* kind : RowKindsOf(SystemTable::System, gen::kP4000)) {
      kind->write(data, Context(), a);
      kind->write(before, Context(), b);
    }
    EXPECT_EQ(Hex(a), Hex(b));
  }
}

} // namespace

namespace {

// A stamp can be older than the generation that writes it: table 64 gets 6400 at P6400, 6000 when
// saving down from there, and 5200 at P5300.
TEST(SystemRowVersions, EachGenerationStampsItsOwnAndSavingDownTheOneBelow)
{
  using sysdata::RowVersionOf;
  const struct {
    WORD tableId;
    int generation;
    bool down;
    WORD version;
  } cases[] = {
    {64, gen::kP6400, false, 6400}, {64, gen::kP6400, true, 6000}, {64, gen::kP5300, false, 5200},
    {96, gen::kP5200, true, 0xFFFF}, {96, gen::kP6000, false, 5200}, {4, gen::kP5300, true, 4000},
    {4, gen::kP6400, false, 5300},  {7, gen::kP5000, true, 4000},    {118, gen::kP6100, false, 6000},
  };
  // RowVersionOf returns an optional, and an empty one equals no version, so a table without an
  // answer fails here too.
  for (const auto& c : cases)
    EXPECT_EQ(RowVersionOf(c.tableId, c.generation, c.down), c.version) << c.tableId << " " << c.generation;
  EXPECT_FALSE(RowVersionOf(1, gen::kP6400, false).has_value()) << "texts keep their writers' versions";
  EXPECT_FALSE(RowVersionOf(127, gen::kP6400, true).has_value()) << "P6200 has no PLU data print rows";
}

} // namespace
