// The machine-data records: the tables are sound, the machine parameter
// record has its golden bytes in both byte orders and its size and CVN per
// generation, a conversion up gives the added fields what the action asks,
// the block values map onto the record, and the keys' binary forms.
#include "convert/layout/BinaryCodec.h"
#include "convert/machine/MachineBlockLayouts.h"
#include "convert/machine/MachineRecords.h"
#include "convert/machine/MachineRows.h"
#include "platform/exceptions/InvalidArgException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using machine::MACHINE_PARAMS;
using Record = std::vector<BYTE>;

// Every byte field holds its own offset; the numbers are easy to find in
// either byte order.
MACHINE_PARAMS OffsetValues()
{
  // Fields not set below stay zero. The numbers follow the packed record, so Expected() can build
  // the same bytes without the layout table; change the two functions together.
  MACHINE_PARAMS v{};
  v.m_nTraceCode = 0x01020304;
  // Type and number alternate in the record: type 0 is byte 4, number 0 byte 5, type 1 byte 6 and
  // number 1 byte 7. Two fields swapped in the layout would therefore show.
  v.m_nLabelFormatType[0] = 4;
  v.m_nLabelFormatNumber[0] = 5;
  v.m_nLabelFormatType[1] = 6;
  v.m_nLabelFormatNumber[1] = 7;
  // The order here is the record's byte order, not a free choice: 39 one-byte fields numbered from
  // 8 end at 46, just before the first two-byte speed. A field moved or left out shifts the number
  // of every one after it.
  BYTE* bytes8To46[] = {&v.m_nLabelType, &v.m_nPrintMode, &v.m_nPrintSymbols, &v.m_nSingleItem, &v.m_nLabelBarcode,
                        &v.m_nReceiptBarcode, &v.m_nTalonBarcode, &v.m_nTalon, &v.m_nEuroReceipt, &v.m_nEuroLabel,
                        &v.m_nEuroWarning, &v.m_nLabelDetect, &v.m_nTareInterlock, &v.m_nSalesKeyLayout,
                        &v.m_nManagerKeyLayout, &v.m_nDuplicateReceipt, &v.m_nCheckoutMode, &v.m_nPOSMode,
                        &v.m_nDrawerAlarm, &v.m_nDrawerOpenTime, &v.m_nMapAlarm, &v.m_nMessage, &v.m_nDefaultOperator,
                        &v.m_nPassportLabelFormat, &v.m_nSelfServiceMode, &v.m_nStandardKeysInSelfService,
                        &v.m_nHeaderLogo, &v.m_nFooterLogo, &v.m_nBagLabel, &v.m_nPrinter2Mode, &v.m_nLeftMargin,
                        &v.m_nDuplicateLabel, &v.m_nOneShotLabel, &v.m_nRePriceLabelFormat,
                        &v.m_nRePriceBarcodeFormat, &v.m_nRePriceWeighPack, &v.m_nRePriceTotalsPrint,
                        &v.m_nPassportBarcode, &v.m_nPrintkeySetup};
  BYTE offset = 8;
  for (BYTE* b : bytes8To46)
    *b = offset++;
  // Each half is its own offset when the high byte comes first: 0x2F is 47 and 0x30 is 48. With
  // the low byte first the pair changes places, so a turned speed is easy to see.
  v.m_nLabelPrintSpeed = 0x2F30;
  v.m_nReceiptPrintSpeed = 0x3132;
  v.m_nPrinter2PrintSpeed = 0x3334;
  v.m_nDisplayLogo = 53;
  v.m_nDisplayLogoID = 54;
  // Four-byte values from offset 55 on. The last digit is the index, so an ID in the wrong slot
  // shows as well as one in the wrong byte order.
  for (DWORD i = 0; i < 5; ++i)
    v.m_nTouchScreenID[i] = 0xA0B0C000u + i;
  v.m_nReceiptBarcodeHeight = 75;
  v.m_nLabelPromoMode = 76;
  v.m_nLabelTakenMessage = 77;
  v.m_nTearBarFitted = 78;
  return v;
}

// The record's bytes in one byte order: 'N' most significant first.
Record Expected(std::size_t size, bool big)
{
  // Built at the longest size, 79 bytes, and cut at the end. This works because a later generation
  // only appends fields, which makes each shorter record a prefix of the longest one.
  Record r(79);
  // Byte i counts from the least significant. For put(47, 0x2F30, 2) with big set, 0x30 goes to 48
  // and 0x2F to 47; without it they land the other way round.
  const auto put = [&](std::size_t at, unsigned long long value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
      r[at + (big ? width - 1 - i : i)] = static_cast<BYTE>(value >> (8 * i));
  };
  put(0, 0x01020304, 4);
  // One-byte fields read the same in both orders, so they need no put().
  for (std::size_t i = 4; i < 47; ++i)
    r[i] = static_cast<BYTE>(i);
  put(47, 0x2F30, 2);
  put(49, 0x3132, 2);
  put(51, 0x3334, 2);
  r[53] = 53;
  r[54] = 54;
  for (std::size_t i = 0; i < 5; ++i)
    put(55 + 4 * i, 0xA0B0C000u + i, 4);
  for (std::size_t i = 75; i < 79; ++i)
    r[i] = static_cast<BYTE>(i);
  r.resize(size);
  return r;
}

} // namespace

// Each check returns a list of texts and an empty list is a pass. Comparing with an empty list,
// rather than testing for emptiness, prints the texts when a check fails.
TEST(MachineRecordsTest, TablesAreSound)
{
  for (const reclayout::Layout* layout :
       {&machine::MachineParamsLayout(), &machine::DedicatedKeyLayout(), &machine::OperatorKeyLayout(),
        &machine::HotKeyLayout(), &machine::DedicatedKeyBlockLayout(), &machine::OperatorKeyBlockLayout()})
    EXPECT_EQ(reclayout::CheckLayout(*layout), std::vector<std::string>{}) << layout->name;
  EXPECT_EQ(gensteps::CheckSteps(machine::MachineParamsSteps()), std::vector<std::string>{});
  EXPECT_EQ(gensteps::CheckSteps(machine::DedicatedKeySteps()), std::vector<std::string>{});
  EXPECT_EQ(gensteps::CheckSteps(machine::OperatorKeySteps()), std::vector<std::string>{});
}

TEST(MachineRecordsTest, RecordOfEachGenerationInBothByteOrders)
{
  // The size grows with the fields a generation adds: 47, then 8 for three speeds and two logo
  // bytes, 20 for five screen IDs, then 1, 2 and 1. The CVN changes only along with the size, so
  // P7000 still expects 6000.
  struct Case {
    int generation;
    std::size_t size;
    WORD cvn;
  };
  const Case cases[] = {
    {gen::kP4000, 47, 4000}, {gen::kP4100, 47, 4000}, {gen::kP5000, 55, 5000}, {gen::kP5200, 75, 5200},
    {gen::kP5300, 75, 5200}, {gen::kP6000, 76, 6000}, {gen::kP6100, 76, 6000}, {gen::kP6400, 76, 6000},
    {gen::kP7000, 76, 6000}, {gen::kP7100, 78, 6300}, {gen::kP7200, 79, 7200}, {gen::kP7700, 79, 7200},
  };
  const MACHINE_PARAMS values = OffsetValues();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    const reclayout::Layout& layout = machine::MachineParamsLayout();
    EXPECT_EQ(reclayout::RecordSize(layout, c.generation), c.size);
    EXPECT_EQ(reclayout::RecordCVN(layout, c.generation), c.cvn);
    // 'I' and 'H' expect the same bytes, low byte first; 'N' alone turns the wider fields.
    for (const char order : {'N', 'I', 'H'}) {
      SCOPED_TRACE(order);
      const Record packed = reclayout::PackRecord(layout, values, c.generation, order);
      EXPECT_EQ(packed, Expected(c.size, order == 'N'));
      // The record read back is packed again instead of being compared with the values field by
      // field: fields the generation does not carry stay zero in it and would differ. At P4000,
      // for instance, the speeds are not in the 47 bytes.
      MACHINE_PARAMS back{};
      ASSERT_TRUE(reclayout::UnpackRecord(layout, packed, back, c.generation, order));
      EXPECT_EQ(reclayout::PackRecord(layout, back, c.generation, order), packed);
      // One byte short of the record is refused.
      MACHINE_PARAMS untouched{};
      EXPECT_FALSE(reclayout::UnpackRecord(layout, std::span(packed).first(c.size - 1), untouched, c.generation,
                                           order));
      // The first field is still zero, so a refused record has not been read into the structure up
      // to the point where the bytes ran out.
      EXPECT_EQ(untouched.m_nTraceCode, 0u);
    }
  }
  // The 76-byte record with 'N': the speeds and screens turn, the one-byte
  // barcode height stays where it is.
  const Record big = reclayout::PackRecord(machine::MachineParamsLayout(), values, gen::kP6000, 'N');
  EXPECT_EQ(big[47], 0x2F);
  EXPECT_EQ(big[48], 0x30);
  EXPECT_EQ(big[55], 0xA0);
  EXPECT_EQ(big[58], 0x00);
  EXPECT_EQ(big[75], 75);
}

TEST(MachineRecordsTest, ConvertingUpGivesTheAddedFieldsWhatTheActionAsks)
{
  // One expected value per group of added fields. The three print speeds share one number, as they
  // start alike: 80 for actions 4 and 8, 100 for actions 1 and 9.
  struct Case {
    int from;
    int to;
    int action;
    WORD speed;
    DWORD touch[5];
    BYTE barcodeHeight;
    BYTE takenMessage;
    BYTE tearBar;
  };
  // Fields a transition does not add keep the marker 99 (or the record's own).
  const Case cases[] = {
    {gen::kP4100, gen::kP5000, 4, 80, {99, 99, 99, 99, 99}, 99, 99, 99},
    {gen::kP4100, gen::kP5000, 8, 80, {99, 99, 99, 99, 99}, 99, 99, 99},
    {gen::kP4100, gen::kP5000, 1, 100, {99, 99, 99, 99, 99}, 99, 99, 99},
    {gen::kP4100, gen::kP5000, 9, 100, {99, 99, 99, 99, 99}, 99, 99, 99},
    {gen::kP5000, gen::kP5200, 4, 99, {1, 1, 1, 10, 10}, 99, 99, 99},
    {gen::kP5300, gen::kP6000, 1, 99, {99, 99, 99, 99, 99}, 20, 99, 99},
    {gen::kP7000, gen::kP7100, 1, 99, {99, 99, 99, 99, 99}, 99, 1, 99},
    {gen::kP7000, gen::kP7100, 9, 99, {99, 99, 99, 99, 99}, 99, 0, 99},
    {gen::kP7000, gen::kP7100, 6, 99, {99, 99, 99, 99, 99}, 99, 0, 99},
    {gen::kP7100, gen::kP7200, 1, 99, {99, 99, 99, 99, 99}, 99, 99, 1},
    {gen::kP7100, gen::kP7200, 11, 99, {99, 99, 99, 99, 99}, 99, 99, 0},
    {gen::kP7200, gen::kP7300, 11, 99, {99, 99, 99, 99, 99}, 99, 99, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " action " << c.action);
    // The marker 99 differs from every start value in the table, so a field written by a step that
    // should not touch it is told apart from one left alone.
    MACHINE_PARAMS v{};
    v.m_nTraceCode = 5;
    v.m_nLabelPrintSpeed = v.m_nReceiptPrintSpeed = v.m_nPrinter2PrintSpeed = 99;
    for (DWORD& t : v.m_nTouchScreenID)
      t = 99;
    v.m_nReceiptBarcodeHeight = v.m_nLabelTakenMessage = v.m_nTearBarFitted = 99;
    v.m_nLabelPromoMode = 99;
    // The steps to apply are chosen by the generations passed and the start values by the action,
    // so all three must be set before the upgrade runs.
    gensteps::StepContext context;
    context.from = c.from;
    context.to = c.to;
    context.action = c.action;
    machine::UpgradeMachineParams(v, context);
    // The trace code is in the record of each generation, so no step may change it.
    EXPECT_EQ(v.m_nTraceCode, 5u);
    EXPECT_EQ(v.m_nLabelPrintSpeed, c.speed);
    EXPECT_EQ(v.m_nReceiptPrintSpeed, c.speed);
    EXPECT_EQ(v.m_nPrinter2PrintSpeed, c.speed);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(v.m_nTouchScreenID[i], c.touch[i]) << i;
    EXPECT_EQ(v.m_nReceiptBarcodeHeight, c.barcodeHeight);
    EXPECT_EQ(v.m_nLabelTakenMessage, c.takenMessage);
    // Needs no column in the table: the step to P7100 sets it to 0 for each action tried, unlike
    // the taken message beside it, which is 1 for action 1 and 0 for actions 6 and 9.
    EXPECT_EQ(v.m_nLabelPromoMode, c.to == gen::kP7100 ? 0 : 99);
    EXPECT_EQ(v.m_nTearBarFitted, c.tearBar);
  }
  // From the block files: the two fields they never carried start at 0.
  MACHINE_PARAMS v{};
  // The label barcode is the control: the block files do carry it, so its 7 must survive while the
  // other two are cleared.
  v.m_nPassportBarcode = v.m_nPrintkeySetup = v.m_nLabelBarcode = 7;
  gensteps::StepContext context;
  context.from = gen::k00400;
  context.to = gen::kP4000;
  machine::UpgradeMachineParams(v, context);
  EXPECT_EQ(v.m_nPassportBarcode, 0);
  EXPECT_EQ(v.m_nPrintkeySetup, 0);
  EXPECT_EQ(v.m_nLabelBarcode, 7);
}

TEST(MachineRecordsTest, BlockValuesFillThe47ByteRecordOfP4000)
{
  // Positions 0 to 41 are the ones the record takes. The first fills four bytes and the others one
  // byte each, so 101 to 141 fit and name their position.
  std::vector<UINT> values(47, 0);
  values[0] = 0xA1B2C3D4u;
  for (UINT i = 1; i < 42; ++i)
    values[i] = 100 + i;
  values[45] = 9; // past the positions: not the record's
  MACHINE_PARAMS record{};
  machine::MachineValuesToRecord(values, record);
  const Record packed = reclayout::PackRecord(machine::MachineParamsLayout(), record, gen::kP4000, 'N');
  // The positions do not follow the record's order: number and type are swapped in both pairs
  // (value 2 before value 1, 4 before 3), and value 9 comes after value 17. The count is 4 + 8 + 8
  // + 1 + 24 + 2 = 47 bytes.
  Record expected = {0xA1, 0xB2, 0xC3, 0xD4, 102, 101, 104, 103, 105, 106, 107, 108};
  for (UINT v = 110; v <= 117; ++v)
    expected.push_back(static_cast<BYTE>(v)); // bytes 12 to 19: values 10 to 17
  expected.push_back(109);                    // byte 20: value 9
  for (UINT v = 118; v <= 141; ++v)
    expected.push_back(static_cast<BYTE>(v)); // bytes 21 to 44: values 18 to 41
  // Bytes 45 and 46 are the passport barcode and the print key setup, which have no position in
  // the block values.
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(packed, expected);

  // The second argument is the length of the array wanted. Positions past 41 come back as zero, so
  // the 9 at position 45 is cleared before comparing; a shorter length, such as 10, cuts the
  // array.
  std::vector<UINT> back = machine::MachineValuesFromRecord(record, 47);
  values[45] = 0;
  EXPECT_EQ(back, values);
  EXPECT_EQ(machine::MachineValuesFromRecord(record, 10).size(), 10u);

  // 41 values are one short of the 42 positions, and a short array is refused rather than filled
  // up with zeros.
  EXPECT_THROW(machine::MachineValuesToRecord(std::vector<UINT>(41, 1), record), CInvalidArgException);
}

TEST(MachineRecordsTest, KeyRecordsAndTableSizes)
{
  // A dedicated key's value is big-endian whatever the transfer's order.
  const machine::DEDICATED_KEY key{7, 0x0102030405060708ull};
  for (const char order : {'N', 'I'})
    EXPECT_EQ(reclayout::PackRecord(machine::DedicatedKeyLayout(), key, gen::kP5000, order),
              (Record{7, 1, 2, 3, 4, 5, 6, 7, 8}));
  // All three fields are single bytes, so the byte order has nothing to turn here. In the hot key
  // below only the leading two-byte field turns.
  const machine::OPERATOR_KEY entry{3, 197, 2};
  EXPECT_EQ(reclayout::PackRecord(machine::OperatorKeyLayout(), entry, gen::kP4000, 'N'), (Record{3, 197, 2}));
  const machine::HOT_KEY hot{0x1234, 1, 2, 3, 4};
  EXPECT_EQ(reclayout::PackRecord(machine::HotKeyLayout(), hot, gen::kP7000, 'N'), (Record{0x12, 0x34, 1, 2, 3, 4}));
  EXPECT_EQ(reclayout::PackRecord(machine::HotKeyLayout(), hot, gen::kP7000, 'I'), (Record{0x34, 0x12, 1, 2, 3, 4}));

  // A hot-key table goes into its row, and back, entry by entry as the
  // layout packs each; a part entry at the end is left out.
  Record table(3 * machine::kHotKeyBytes + 4);
  // The cast keeps the value modulo 256. As 37 is odd, no two of the 22 bytes are equal, so a byte
  // copied from the wrong place cannot match by chance.
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<BYTE>(0xF1 - 37 * i);
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    // The expected row is built by the layout, one entry at a time, as an independent measure for
    // the functions that treat the whole table at once.
    Record row;
    for (std::size_t entry = 0; entry < 3; ++entry)
      reclayout::AppendRecord(row, machine::HotKeyLayout(), machine::HotKeyOf(table, entry), gen::kP4100, order);
    EXPECT_EQ(machine::PackHotKeys(table, order), row);
    EXPECT_EQ(machine::UnpackHotKeys(row, order), Record(table.begin(), table.begin() + 18));
    // 19 bytes hold three entries of six and one byte over, so the part entry is dropped on the
    // way back too.
    row.push_back(9);
    EXPECT_EQ(machine::UnpackHotKeys(row, order).size(), 18u);
  }

  // Sizes are in bytes, with six to a hot key: 1200 is 200 keys and 1530 is 255. The "down" sizes
  // are those asked for with true. They are not simply the own size of the row above: P6000
  // expects 1362 although P5300's own table is 1422.
  struct Size {
    int generation;
    std::size_t hotOwn, hotDown, menusOwn, menusDown;
  };
  const Size sizes[] = {
    {gen::k00400, 0, 0, 0, 0},          {gen::kP4000, 0, 0, 25, 23},        {gen::kP4100, 1200, 1200, 25, 23},
    {gen::kP5000, 1212, 1200, 25, 23},  {gen::kP5200, 1362, 1212, 28, 25},  {gen::kP5300, 1422, 1362, 28, 25},
    {gen::kP6000, 1422, 1362, 28, 25},  {gen::kP6400, 1422, 1362, 28, 25},  {gen::kP7000, 1530, 1422, 28, 25},
    {gen::kP7100, 1530, 1530, 28, 28},  {gen::kP7700, 1530, 1530, 28, 28},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.generation);
    EXPECT_EQ(machine::HotKeyTableSize(s.generation, false), s.hotOwn);
    EXPECT_EQ(machine::HotKeyTableSize(s.generation, true), s.hotDown);
    EXPECT_EQ(machine::CustomMenuRowSize(s.generation, false), s.menusOwn);
    EXPECT_EQ(machine::CustomMenuRowSize(s.generation, true), s.menusDown);
  }
}

TEST(MachineRecordsTest, XmlLimitsComeFromTheConvertersLimits)
{
  // The limits not set here are zero.
  EDIT_LIMITS limits{};
  limits.maxLabelFormats = 15;
  limits.maxBarcodeFormats = 11;
  limits.maxSalesMessages = 20;
  limits.machineLimit1 = 1;
  limits.machineLimit2 = 4;
  limits.maxOperators = 0;
  const reclayout::Limits named = machine::MachineXmlLimits(limits);
  EXPECT_EQ(named("maxLabelFormats"), 15u);
  EXPECT_EQ(named("maxBarcodeFormats"), 11u);
  EXPECT_EQ(named("maxSalesMessages"), 20u);
  // The two layout limits come out one lower than the number given: 1 becomes 0 and 4 becomes 3.
  // The limits above pass unchanged.
  EXPECT_EQ(named("salesKeyLayouts"), 0u);
  EXPECT_EQ(named("managerKeyLayouts"), 3u);
  // A limit of 0 is still a known limit. An unknown name gives no value at all, and callers must
  // keep the two apart.
  EXPECT_EQ(named("operators"), 0u);
  EXPECT_EQ(named("machineLimit3"), std::nullopt);
}
