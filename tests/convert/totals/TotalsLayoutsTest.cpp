// The wire forms of the totals records: every table sound, the sizes and
// record versions of each generation, and golden places of the fields (in
// network order, where a number's first byte is its most significant).
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/totals/TotalsLayouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace totals;

// Checks the layout tables against byte positions written out by hand. Each case pairs a table and
// a generation with an expected size and a few places; its packer fills a zeroed record with
// telltale values, packs it, and the bytes are read back without the codec's help. Two further
// tests follow sizes and record versions from generation to generation, and pack one traceability
// record in both byte orders before unpacking it again.
struct Place {
  std::size_t offset;
  std::size_t width;
  ULONGLONG value;
};

// The number of width bytes at offset, most significant first.
ULONGLONG BigAt(const std::vector<BYTE>& bytes, std::size_t offset, std::size_t width)
{
  // Each step shifts the value up by one byte and adds the next, so 12 34 gives 0x1234; a width
  // above 8 would push the first bytes out. A place beyond the record makes at() throw instead of
  // reading stray memory.
  ULONGLONG value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value = (value << 8) | bytes.at(offset + i);
  return value;
}

// One row of the table test. An empty pack means that only soundness and size are checked, and
// places is then ignored.
struct LayoutCase {
  const char* name;
  // Held by reference, so the table must outlive the case.
  const reclayout::Layout& layout;
  int generation;
  std::size_t size;
  std::function<std::vector<BYTE>(int generation, char order)> pack;
  std::vector<Place> places;
};

// Hides the record type behind one function signature, so records of different types fit in one
// list of cases. Callers must name Values, because it can't be deduced from a lambda.
template <class Values>
std::function<std::vector<BYTE>(int, char)> Packer(const reclayout::Layout& layout, std::function<void(Values&)> fill)
{
  return [&layout, fill](int generation, char order) {
    // Fields the fill leaves alone pack as zero, which the places expecting 0 rely on.
    Values values{};
    fill(values);
    return reclayout::PackRecord(layout, values, generation, order);
  };
}

std::vector<LayoutCase> Cases()
{
  const auto grand = Packer<GRAND_TOT_FIELDS>(GrandTotalsLayout(), [](GRAND_TOT_FIELDS& v) {
    // Eight different bytes, so a swapped or shifted byte shows up at once.
    v.salesValue = 0x0102030405060708;
    v.prepackValue = 3;
    v.transactions = 4;
    v.noSales = 16;
    // First and last elements pin both the start and the stride of an array: 76 + 9 * 8 = 148, and
    // the last value ends at 156, the record's size.
    v.taxValues[0] = 17;
    v.taxValues[9] = 26;
  });
  const auto operators = Packer<OPER_TOT_FIELDS>(OperatorTotalsLayout(), [](OPER_TOT_FIELDS& v) {
    v.trainingValue = 4;
    v.receivedOnAccount = 24;
    v.localCash = 25;
    // Fifteen 8-byte values from 116 put the last at 228; the 4-byte counts follow at 236, with
    // the last at 292.
    v.paymentValues[0] = 26;
    v.paymentValues[14] = 40;
    v.paymentCounts[0] = 41;
    v.paymentCounts[14] = 55;
  });
  const auto cash = Packer<CASH_TOT_FIELDS>(CashTotalsLayout(), [](CASH_TOT_FIELDS& v) {
    // The nested usage part takes the first 100 bytes, so its last field is at 96 and localCash
    // starts at 100.
    v.usage.receivedOnAccount = 22;
    v.localCash = 23;
    v.paymentValues[0] = 24;
    v.paymentCounts[0] = 39;
    v.declared[0] = 54;
    v.declared[14] = 68;
  });
  const auto machine = Packer<MACH_TOT_FIELDS>(MachineTotalsLayout(), [](MACH_TOT_FIELDS& v) {
    v.usage.pickups = 17;
    v.localCash = 23;
    v.paymentCounts[14] = 38;
  });
  const auto hourly = Packer<HOURLY_TOT_FIELDS>(HourlyTotalsLayout(), [](HOURLY_TOT_FIELDS& v) { v.customers = 5; });
  const auto group = Packer<GROUP_TOT_FIELDS>(GroupTotalsLayout(), [](GROUP_TOT_FIELDS& v) {
    v.salesWeight = 7;
    v.returnItems = 14;
  });
  const auto department = Packer<DEPT_TOT_FIELDS>(DepartmentTotalsLayout(), [](DEPT_TOT_FIELDS& v) {
    v.customers = 5;
    v.returnItems = 15;
  });
  const auto discount = Packer<DISC_TOT_FIELDS>(DiscountTotalsLayout(), [](DISC_TOT_FIELDS& v) {
    v.discounts = 1;
    // A negative number shows its two's complement: -2 in four bytes reads back as 0xFFFFFFFE,
    // since BigAt doesn't extend the sign.
    v.discountValue = -2;
  });
  const auto hand = Packer<HAND_TOT_FIELDS>(HandTotalsLayout(), [](HAND_TOT_FIELDS& v) {
    v.salesWeight = 2;
    v.counterValue = 4;
    v.prepackValue = 7;
    v.returnValue = 10;
    v.returns = 14;
  });
  const auto plu = Packer<PLUTOTS>(PLUTotalsLayout(), [](PLUTOTS& v) {
    // The department is the key's top byte and the number fills the rest, so in network order byte
    // 0 alone reads 5.
    v.key = 0x0500000000001234;
    v.transactions = 2;
    v.counterValue = 3;
    v.salesValue = 6;
    v.promoItems = 19;
    // Carried by the P7200 record only, at 92. There it pushes overrideValue from 92 to 96 and
    // overrides from 104 to 108.
    v.promoCount = 20;
    v.overrideValue = 21;
    v.overrides = 24;
  });
  const auto security = Packer<SECURITY_STRUC>(SecurityLayout(), [](SECURITY_STRUC& v) {
    // Forty-four 4-byte sequence numbers fill bytes 0 to 175, so the second group of eleven starts
    // at 44. The 22 clear stamps of 12 bytes follow, and the last one's seconds are the final two
    // bytes, at 438.
    v.zSequence[0] = 2;
    v.z2Sequence[10] = 4;
    v.zClear[0].date.day = 5;
    v.z2Clear[10].second = 6;
  });
  const auto trace = Packer<TRACE_TOTALS>(TraceTotalsLayout(), [](TRACE_TOTALS& v) {
    std::strcpy(v.lotNumber, "L");
    v.gtin = 2;
    v.lastUpdate.day = 8;
    v.lastUpdate.second = 9;
    v.weightLimit = 10;
    // The expiry date is at 79 for P5000, but P5200 has the slaughter date there and the expiry at
    // 116. Different days tell the two apart.
    v.expiry.day = 11;
    v.slaughter.day = 12;
    v.weightUsed = 13;
    v.scheme = 14;
    v.preWeighedReturn = 15;
    v.wastage = 16;
    v.firstUsed.date.day = 17;
  });
  const auto packRun = Packer<PACK_RUN_TOT_STRUC>(PackRunTotalsLayout(), [](PACK_RUN_TOT_STRUC& v) {
    std::strcpy(v.customerRef, "C");
    v.reference = 3;
    v.tare = 4;
    v.levelCounts[2] = 9;
    v.level3Weight = 10;
    v.level3Value = 11;
  });
  const auto traceRequest = Packer<TRACE_REQUEST>(TraceRequestLayout(), [](TRACE_REQUEST& v) {
    std::strcpy(v.lotNumber, "K");
    v.first = 2;
    v.second = 3;
    v.since.day = 4;
    v.firstRequest = 1;
  });
  const auto traceHead = Packer<TRACE_REPLY_HEAD>(TraceReplyHeadLayout(), [](TRACE_REPLY_HEAD& v) {
    // The reply carries the lot text at 39, not at 0 as the request does; its 31 bytes lead up to
    // first at 70.
    std::strcpy(v.lotNumber, "K");
    v.first = 2;
    v.second = 3;
    v.endFlag = 1;
  });
  const auto packRunRequest = Packer<PACK_RUN_REQUEST>(PackRunRequestLayout(), [](PACK_RUN_REQUEST& v) {
    v.firstRun = 1;
    v.lastRun = 99;
    // Filling the whole field makes its edges visible: 'z' at 13 and 20 with zeros at 12 and 21
    // proves eight bytes. In the same way fill53 covers 53 to 82.
    std::memset(v.fill13, 'z', sizeof v.fill13);
    std::memset(v.fill53, 'z', sizeof v.fill53);
    v.runIndex = 7;
  });

  // Each row gives name, table, generation, size, packer and places, a place being offset, width
  // and value. The usage table has no packer of its own; its fields are checked inside the machine
  // and system cash records.
  return {
    {"grand", GrandTotalsLayout(), gen::kP5000, 156, grand,
     {{0, 8, 0x0102030405060708}, {16, 8, 3}, {24, 4, 4}, {72, 4, 16}, {76, 8, 17}, {148, 8, 26}}},
    {"usage", UsageTotalsLayout(), gen::kP5000, 100, nullptr, {}},
    {"operator", OperatorTotalsLayout(), gen::kP5000, 296, operators,
     {{24, 4, 4}, {104, 4, 24}, {108, 8, 25}, {116, 8, 26}, {228, 8, 40}, {236, 4, 41}, {292, 4, 55}}},
    {"machine", MachineTotalsLayout(), gen::kP5000, 288, machine, {{76, 4, 17}, {100, 8, 23}, {284, 4, 38}}},
    {"system cash", CashTotalsLayout(), gen::kP5000, 408, cash,
     {{96, 4, 22}, {100, 8, 23}, {108, 8, 24}, {228, 4, 39}, {288, 8, 54}, {400, 8, 68}}},
    {"half-hourly", HourlyTotalsLayout(), gen::kP5000, 32, hourly, {{28, 4, 5}}},
    {"group", GroupTotalsLayout(), gen::kP5000, 68, group, {{36, 4, 7}, {64, 4, 14}}},
    {"department", DepartmentTotalsLayout(), gen::kP5000, 72, department, {{28, 4, 5}, {68, 4, 15}}},
    {"discount", DiscountTotalsLayout(), gen::kP5000, 8, discount, {{0, 4, 1}, {4, 4, 0xFFFFFFFE}}},
    {"transaction type", HandTotalsLayout(), gen::kP5000, 68, hand,
     {{8, 4, 2}, {16, 8, 4}, {32, 8, 7}, {48, 4, 10}, {64, 4, 14}}},
    {"PLU of P5000", PLUTotalsLayout(), gen::kP5000, 108, plu,
     {{0, 1, 5}, {0, 8, 0x0500000000001234}, {8, 4, 2}, {12, 8, 3}, {28, 8, 6}, {88, 4, 19}, {92, 4, 21},
      {104, 4, 24}}},
    {"PLU of P7200", PLUTotalsLayout(), gen::kP7200, 112, plu,
     {{88, 4, 19}, {92, 4, 20}, {96, 4, 21}, {108, 4, 24}}},
    {"security report", SecurityLayout(), gen::kP5000, 440, security,
     {{44, 4, 2}, {172, 4, 4}, {176, 2, 5}, {438, 2, 6}}},
    {"traceability of P5000", TraceTotalsLayout(), gen::kP5000, 98, trace,
     {{0, 1, 'L'}, {31, 8, 2}, {63, 2, 8}, {73, 2, 9}, {75, 4, 10}, {79, 2, 11}, {93, 4, 13}, {97, 1, 14}}},
    {"traceability of P5200", TraceTotalsLayout(), gen::kP5200, 122, trace,
     {{79, 2, 12}, {97, 1, 14}, {98, 4, 15}, {102, 2, 16}, {104, 2, 17}, {116, 2, 11}}},
    {"completed pack run", PackRunTotalsLayout(), gen::kP5000, 74, packRun,
     {{31, 1, 'C'}, {40, 2, 3}, {42, 4, 4}, {62, 4, 9}, {66, 4, 10}, {70, 4, 11}}},
    {"traceability request", TraceRequestLayout(), gen::kP5000, 92, traceRequest,
     {{0, 1, 'K'}, {31, 4, 2}, {35, 4, 3}, {78, 2, 4}, {90, 1, 1}, {91, 1, 0}}},
    {"traceability reply head", TraceReplyHeadLayout(), gen::kP5000, 92, traceHead,
     {{0, 1, 0}, {39, 1, 'K'}, {70, 4, 2}, {74, 4, 3}, {91, 1, 1}}},
    {"pack-run request", PackRunRequestLayout(), gen::kP5000, 86, packRunRequest,
     {{0, 2, 1}, {2, 2, 99}, {12, 1, 0}, {13, 1, 'z'}, {20, 1, 'z'}, {21, 1, 0}, {52, 1, 0}, {53, 1, 'z'},
      {82, 1, 'z'}, {83, 1, 0}, {84, 2, 7}}},
  };
}

TEST(TotalsLayouts, EveryTableIsSoundAndHasItsSizeAndPlaces)
{
  for (const LayoutCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // CheckLayout's result must be empty for a table to count as sound.
    EXPECT_TRUE(reclayout::CheckLayout(c.layout).empty());
    EXPECT_EQ(reclayout::RecordSize(c.layout, c.generation), c.size);
    if (!c.pack)
      continue;
    const std::vector<BYTE> bytes = c.pack(c.generation, 'N');
    // Compares the bytes really packed with the stated size, not just the computed one. A mismatch
    // ends the whole test, so later cases don't run.
    ASSERT_EQ(bytes.size(), c.size);
    for (const Place& place : c.places)
      EXPECT_EQ(BigAt(bytes, place.offset, place.width), place.value) << "at " << place.offset;
  }
}

TEST(TotalsLayouts, RecordVersionsFollowTheGeneration)
{
  // The two records change form at different generations: PLU totals at P7200 and traceability
  // totals at P5200. The rows for P7100 and P7700 show that a form stays in use until another
  // replaces it.
  const struct {
    int generation;
    std::size_t pluSize;
    WORD pluCVN;
    std::size_t traceSize;
    WORD traceCVN;
  } cases[] = {
    {gen::kP5000, 108, 11, 98, 5000},
    {gen::kP5200, 108, 11, 122, 5200},
    {gen::kP7100, 108, 11, 122, 5200},
    {gen::kP7200, 112, 7200, 122, 5200},
    {gen::kP7700, 112, 7200, 122, 5200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    EXPECT_EQ(reclayout::RecordSize(PLUTotalsLayout(), c.generation), c.pluSize);
    EXPECT_EQ(reclayout::RecordCVN(PLUTotalsLayout(), c.generation), c.pluCVN);
    EXPECT_EQ(reclayout::RecordSize(TraceTotalsLayout(), c.generation), c.traceSize);
    EXPECT_EQ(reclayout::RecordCVN(TraceTotalsLayout(), c.generation), c.traceCVN);
  }
}

// Host order is little-endian: every number reversed, texts and single bytes
// as they are; and a reply read in its own order gives the same values.
TEST(TotalsLayouts, TheOrderLetterTurnsNumbersButNotTextsOrBytes)
{
  TRACE_TOTALS record{};
  std::strcpy(record.lotNumber, "LOT-7");
  record.gtin = 0x0102030405060708;
  record.scheme = 0xAB;
  // The wastage is at 102, past the 98 bytes of a P5000 record, so this test needs the P5200 form.
  record.wastage = 0x1234;
  const std::vector<BYTE> big = reclayout::PackRecord(TraceTotalsLayout(), record, gen::kP5200, 'N');
  const std::vector<BYTE> little = reclayout::PackRecord(TraceTotalsLayout(), record, gen::kP5200, 'H');
  // Six bytes take in the NUL after the five characters.
  EXPECT_EQ(std::memcmp(big.data(), "LOT-7", 6), 0);
  EXPECT_EQ(std::memcmp(little.data(), "LOT-7", 6), 0);
  EXPECT_EQ(BigAt(big, 31, 8), 0x0102030405060708u);
  EXPECT_EQ(BigAt(little, 31, 8), 0x0807060504030201u);
  EXPECT_EQ(big[97], 0xAB);
  EXPECT_EQ(little[97], 0xAB);
  EXPECT_EQ(BigAt(little, 102, 2), 0x3412u);

  for (const char order : {'N', 'H'}) {
    // A fresh zeroed record for each order, so no value can be left over from the other pass.
    TRACE_TOTALS read{};
    ASSERT_TRUE(reclayout::UnpackRecord(TraceTotalsLayout(), order == 'N' ? big : little, read, gen::kP5200, order));
    EXPECT_STREQ(read.lotNumber, "LOT-7");
    EXPECT_EQ(read.gtin, record.gtin);
    EXPECT_EQ(read.wastage, record.wastage);
  }
  // A lot text that fills its 31 bytes without a NUL is cut, never read past.
  std::vector<BYTE> full = big;
  // Overwrites exactly the lot field; the GTIN's bytes follow directly at 31 and would show up in
  // the text if the read ran on.
  std::memset(full.data(), 'x', 31);
  TRACE_TOTALS read{};
  ASSERT_TRUE(reclayout::UnpackRecord(TraceTotalsLayout(), full, read, gen::kP5200, 'N'));
  // All 31 characters survive, so the field in memory needs room for a 32nd, the NUL.
  EXPECT_EQ(std::strlen(read.lotNumber), 31u);
}

} // namespace
