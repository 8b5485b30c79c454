// The pack-run quick change and the mix-and-match records: when they are
// written, how products are grouped by department and filled back into
// their slots, the bounds of the loaders, and the host record in both byte
// orders.
#include "convert/systemxml/SystemXmlAdditions.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/systemxml/SystemXmlContext.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace tztest;
using sysdata::MIX_AND_MATCH_RECORD;
using sysdata::SYSTEM_DATA;
using sysxml::CSystemXmlContext;

// Takes a whole document, so the output of WrittenDocument can be fed straight back. Whatever data
// holds beforehand goes into the load as it is, which lets a test tell kept values from replaced
// ones.
void Load(SYSTEM_DATA& data, const std::string& document, const Loader& load, int generation)
{
  XmlSectionFamily family(generation);
  LoadDocument(family, document, [&](CSystemXmlContext& context) { load(context, data); });
}

// Gives the record's field values as one text, following the host layout, so that two records
// compare with a plain EXPECT_EQ and a mismatch can be read in the test output. The kP7500 form is
// used even for records loaded at kP7700.
std::string Describe(const MIX_AND_MATCH_RECORD& record)
{
  return reclayout::DescribeValues(sysxml::MixAndMatchHostLayout(), record, gen::kP7500);
}

// The department sits in the top byte and the PLU number in the 56 bits below it: Product(5, 101)
// is 0x0500000000000065. The number is not masked, so it must stay below 2^56 or it would run into
// the department. The largest used here, 9999999999999, needs 44 bits.
constexpr ULONGLONG Product(BYTE department, ULONGLONG plu) { return (ULONGLONG{department} << 56) | plu; }

// Two products of department 5 followed by one of department 7, so that writing has a department
// change to show. pluCount has to agree with the slots filled, because the writer takes its
// products from the slots below the count. The other slots and the rest of the description stay
// zero.
MIX_AND_MATCH_RECORD ThreeForTwo()
{
  MIX_AND_MATCH_RECORD record{};
  record.triggerQuantity = 3;
  record.price = 500;
  record.pluCount = 3;
  record.products[0] = Product(5, 101);
  record.products[1] = Product(5, 102);
  record.products[2] = Product(7, 203);
  std::strcpy(record.description, "Three for two");
  return record;
}

// ---- Pack-run quick change ----------------------------------------------------------------------

TEST(SystemXmlAdditionsTest, QuickChangeWrittenOnlyWhenHeld)
{
  // The five bytes are filled in while the flag is still off: it is the flag, not the content,
  // that decides whether the element is written.
  SYSTEM_DATA data;
  // In storage order: the label format, the date that is written with Ref 2, then targets 1 to 3.
  // The values differ from each other, so a byte written to or read from the wrong place shows.
  const BYTE values[] = {0, 5, 7, 8, 9};
  std::memcpy(data.xml.packRunQuickChange, values, sizeof values);
  EXPECT_EQ(Written(sysxml::WritePackRunQuickChange, data, gen::kP7200), "");

  data.xml.hasPackRunQuickChange = true;
  const std::string written = WrittenDocument(sysxml::WritePackRunQuickChange, data, gen::kP7200);
  EXPECT_EQ(RootBody(written),
            R"(<PackRunQuickChange><LabelFormat Val="0"/><Dates><Date Ref="2" Val="5"/></Dates>)"
            R"(<Targets><Target Ref="1" Val="7"/><Target Ref="2" Val="8"/><Target Ref="3" Val="9"/></Targets>)"
            R"(</PackRunQuickChange>)");

  SYSTEM_DATA back;
  Load(back, written, sysxml::LoadPackRunQuickChange, gen::kP7200);
  EXPECT_TRUE(back.xml.hasPackRunQuickChange);
  EXPECT_EQ(0, std::memcmp(back.xml.packRunQuickChange, values, sizeof values));
}

// Each case loads into a fresh object, whose five bytes are all 1 as the empty case shows. Values
// out of range, such as label format 5 or date 300, leave the byte at 1, and so does a target
// without Val. A date is stored whatever its Ref says.
TEST(SystemXmlAdditionsTest, QuickChangeLoadKeepsTargetsInTheirThreePlaces)
{
  struct Case {
    const char* inner;
    // Label format, date, then the three targets. In the case with three targets, Ref 0 comes to
    // target 1, while Ref 7 and Ref 255 both come to target 3, where the later value 250 replaces
    // 6.
    BYTE expected[sysdata::kPackRunQuickChangeBytes];
  };
  const Case cases[] = {
    // Nothing inside: held, with the values it had.
    {"", {1, 1, 1, 1, 1}},
    {R"(<LabelFormat Val="5"/><Dates><Date Ref="9" Val="30"/></Dates>)", {1, 30, 1, 1, 1}},
    {R"(<LabelFormat Val="0"/><Dates><Date Val="300"/></Dates>)", {0, 1, 1, 1, 1}},
    // Ref outside 1..3 comes to the nearer end; no Ref is target 1.
    {R"(<Targets><Target Ref="0" Val="4"/><Target Ref="7" Val="6"/><Target Ref="255" Val="250"/></Targets>)",
     {1, 1, 4, 1, 250}},
    {R"(<Targets><Target Val="2"/><Target Ref="2"/></Targets>)", {1, 1, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    SYSTEM_DATA data;
    // A value to find again after the load: it would show a target stored past its three places.
    data.xml.reportMessages = {"kept"};
    Load(data, Document(std::string("<PackRunQuickChange>") + c.inner + "</PackRunQuickChange>"),
         sysxml::LoadPackRunQuickChange, gen::kP7200);
    EXPECT_TRUE(data.xml.hasPackRunQuickChange);
    EXPECT_EQ(0, std::memcmp(data.xml.packRunQuickChange, c.expected, sizeof c.expected));
    // What follows the five bytes is untouched.
    EXPECT_EQ(data.xml.reportMessages, std::vector<std::string>{"kept"});
  }
}

// ---- Mix-and-match records ----------------------------------------------------------------------

TEST(SystemXmlAdditionsTest, MixAndMatchGroupsProductsByDepartmentFromTheLastSlot)
{
  // The key of the map becomes the record's Ref. Slots are written from the highest down, so slot
  // 2 (department 7, 203) comes first, then slots 1 and 0 share one element of department 5.
  SYSTEM_DATA data;
  data.xml.mixAndMatch[4] = ThreeForTwo();
  const std::string written = WrittenDocument(sysxml::WriteMixAndMatchRecords, data, gen::kP7500);
  EXPECT_EQ(RootBody(written),
            R"(<MixAndMatchRecords><Record Ref="4"><Description Val="Three for two"/><Trigger Val="3"/>)"
            R"(<Price Val="500"/><NumberOfPlus Val="3"/>)"
            R"(<Department Number="7"><Product Number="203"/></Department>)"
            R"(<Department Number="5"><Product Number="102"/><Product Number="101"/></Department>)"
            R"(</Record></MixAndMatchRecords>)");

  // Read back into the same slots.
  SYSTEM_DATA back;
  // The loader also fills from the highest slot down, starting below NumberOfPlus: 203 goes to
  // slot 2, 102 to slot 1 and 101 to slot 0. The two reversals cancel out, so a change of
  // direction in one needs the same change in the other.
  Load(back, written, sysxml::LoadMixAndMatchRecords, gen::kP7500);
  ASSERT_EQ(back.xml.mixAndMatch.size(), 1u);
  EXPECT_EQ(Describe(back.xml.mixAndMatch.at(4)), Describe(ThreeForTwo()));
}

// A new Department element starts wherever the department differs from that of the slot written
// before it. Equal departments that are not neighbours are not merged: 5, 7, 5 gives three
// elements, since merging them would lose the slot order on reading back.
TEST(SystemXmlAdditionsTest, MixAndMatchDepartmentElementsFollowEachChange)
{
  struct Case {
    std::vector<BYTE> departments; // of slots 0, 1, ...
    // The department elements expected directly after NumberOfPlus, highest slot first. Slot i
    // holds product number 1000 + i, so the number tells which slot an element came from.
    const char* products;
  };
  const Case cases[] = {
    {{}, ""},
    {{3}, R"(<Department Number="3"><Product Number="1000"/></Department>)"},
    {{5, 7, 5},
     R"(<Department Number="5"><Product Number="1002"/></Department><Department Number="7"><Product Number="1001"/>)"
     R"(</Department><Department Number="5"><Product Number="1000"/></Department>)"},
    {{0, 0}, R"(<Department Number="0"><Product Number="1001"/><Product Number="1000"/></Department>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.products);
    MIX_AND_MATCH_RECORD record{};
    record.pluCount = static_cast<DWORD>(c.departments.size());
    for (std::size_t i = 0; i < c.departments.size(); ++i)
      record.products[i] = Product(c.departments[i], 1000 + i);
    // Slots past the count are not products.
    record.products[c.departments.size()] = Product(9, 9);
    SYSTEM_DATA data;
    data.xml.mixAndMatch[1] = record;
    const std::string written = WrittenDocument(sysxml::WriteMixAndMatchRecords, data, gen::kP7500);
    const std::string head = R"(<NumberOfPlus Val=")" + std::to_string(c.departments.size()) + R"("/>)";
    // The search text runs from NumberOfPlus to the end of the record, so an additional product or
    // department between them would make it fail.
    EXPECT_NE(RootBody(written).find(head + c.products + "</Record>"), std::string::npos) << RootBody(written);

    SYSTEM_DATA back;
    Load(back, written, sysxml::LoadMixAndMatchRecords, gen::kP7500);
    // The product behind the count was never written, so its slot reads back as zero; the expected
    // record has to match that.
    record.products[c.departments.size()] = 0;
    EXPECT_EQ(Describe(back.xml.mixAndMatch.at(1)), Describe(record));
  }
}

// NumberOfPlus sets how many slots are open, and each product then takes the next one down until
// slot 0 is used. With a count of 2, product 11 goes to slot 1, 12 to slot 0, and 13 is dropped.
// Products that come before NumberOfPlus find no open slot, so both slots stay zero.
TEST(SystemXmlAdditionsTest, MixAndMatchProductsFillOnlyTheSlotsNumberOfPlusGave)
{
  struct Case {
    const char* children;
    DWORD count;
    std::vector<ULONGLONG> products; // slots 0, 1, ...
  };
  // In the case with two departments, 41 takes slot 2, the product without a Number becomes 1 in
  // slot 1, the number of 14 digits is bounded to 9999999999999 in slot 0, and 5 finds no slot
  // left. Department 150 is bounded to 99, and a count of 21 to 20.
  const Case cases[] = {
    {R"(<NumberOfPlus Val="2"/><Department Number="1"><Product Number="11"/><Product Number="12"/>)"
     R"(<Product Number="13"/></Department>)",
     2, {Product(1, 12), Product(1, 11)}},
    {R"(<Department Number="1"><Product Number="11"/></Department><NumberOfPlus Val="2"/>)", 2, {0, 0}},
    // The count runs on across departments.
    {R"(<NumberOfPlus Val="3"/><Department Number="4"><Product Number="41"/></Department>)"
     R"(<Department Number="150"><Product/><Product Number="99999999999999"/><Product Number="5"/></Department>)",
     3, {Product(99, 9999999999999ULL), Product(99, 1), Product(4, 41)}},
    {R"(<NumberOfPlus Val="21"/>)", 20, {}},
    // A product outside a department has no department to take.
    {R"(<NumberOfPlus Val="1"/><Product Number="7"/>)", 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    SYSTEM_DATA data;
    Load(data, Document(std::string(R"(<MixAndMatchRecords><Record Ref="2">)") + c.children +
                        "</Record></MixAndMatchRecords>"),
         sysxml::LoadMixAndMatchRecords, gen::kP7500);
    // Stops the test here if the record is missing, as at() below would throw.
    ASSERT_EQ(data.xml.mixAndMatch.count(2), 1u);
    const MIX_AND_MATCH_RECORD& record = data.xml.mixAndMatch.at(2);
    EXPECT_EQ(record.pluCount, c.count);
    // Goes over the full array and not just the count, so a product stored in a slot it should not
    // have is found as well.
    for (std::size_t i = 0; i < sysdata::kMixAndMatchProducts; ++i)
      EXPECT_EQ(record.products[i], i < c.products.size() ? c.products[i] : 0) << i;
  }
}

// A Ref beyond the range comes to the nearer end, 51 to 50 and 0 to 1, while a missing Ref gives
// 10. In the same load the description is cut to 20 characters, the trigger 1000 comes down to 999
// and the price 100000000 to 99999999.
TEST(SystemXmlAdditionsTest, MixAndMatchRecordNumbersAndBounds)
{
  struct Case {
    // The attribute with its leading space, or empty for a record without Ref.
    const char* ref;
    DWORD number;
  };
  // Every number the host link fills (1 to 50) reads back, not 1 to 10 only.
  const Case cases[] = {{R"( Ref="50")", 50}, {R"( Ref="11")", 11}, {R"( Ref="51")", 50}, {"", 10}, {R"( Ref="0")", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    SYSTEM_DATA data;
    Load(data,
         Document(std::string("<MixAndMatchRecords><Record") + c.ref +
                  R"(><Description Val="A description of more than twenty"/><Trigger Val="1000"/>)"
                  R"(<Price Val="100000000"/></Record></MixAndMatchRecords>)"),
         sysxml::LoadMixAndMatchRecords, gen::kP7500);
    ASSERT_EQ(data.xml.mixAndMatch.size(), 1u);
    ASSERT_EQ(data.xml.mixAndMatch.count(c.number), 1u);
    const MIX_AND_MATCH_RECORD& record = data.xml.mixAndMatch.at(c.number);
    EXPECT_STREQ(record.description, "A description of mor");
    EXPECT_EQ(record.triggerQuantity, 999u);
    EXPECT_EQ(record.price, 99999999);
  }

  // A number read again replaces the record.
  SYSTEM_DATA data;
  data.xml.mixAndMatch[3] = ThreeForTwo();
  Load(data, Document(R"(<MixAndMatchRecords><Record Ref="3"><Trigger Val="2"/></Record></MixAndMatchRecords>)"),
       sysxml::LoadMixAndMatchRecords, gen::kP7500);
  // The count of 3 is gone although the new element has no NumberOfPlus: the record is built up
  // from zero and not laid over the old one.
  EXPECT_EQ(data.xml.mixAndMatch.at(3).pluCount, 0u);
  EXPECT_EQ(data.xml.mixAndMatch.at(3).triggerQuantity, 2u);
}

// Unlike the quick change, this list has no flag in the data: where the generation and series have
// it, an empty map still gives an empty element.
TEST(SystemXmlAdditionsTest, MixAndMatchWrittenWithItsSwitchAndRoundTrips)
{
  SYSTEM_DATA data;
  EXPECT_EQ(Written(sysxml::WriteMixAndMatchRecords, data, gen::kP7500), "<MixAndMatchRecords/>");
  data.xml.mixAndMatch[1] = ThreeForTwo();
  // Each field at the upper bound the loader allows, with all 20 slots in use. The department i /
  // 3 * 10 changes after every third slot and runs from 0 to 60, which gives seven groups. A value
  // lowered by the loader would differ after the round trip.
  MIX_AND_MATCH_RECORD full{};
  full.triggerQuantity = 999;
  full.price = 99999999;
  full.pluCount = 20;
  for (std::size_t i = 0; i < 20; ++i)
    full.products[i] = Product(static_cast<BYTE>(i / 3 * 10), 9999999999999ULL - i);
  // Fills the 20 characters a description can have; the NUL behind them comes from the zeroed
  // record.
  std::memset(full.description, 'Z', 20);
  data.xml.mixAndMatch[50] = full;
  // P7400 has no mix-and-match records; the LK series none either.
  EXPECT_EQ(Written(sysxml::WriteMixAndMatchRecords, data, gen::kP7400), "");
  EXPECT_EQ(Written(sysxml::WriteMixAndMatchRecords, data, gen::kP7500, kLKAction), "");

  SYSTEM_DATA back;
  Load(back, WrittenDocument(sysxml::WriteMixAndMatchRecords, data, gen::kP7700), sysxml::LoadMixAndMatchRecords,
       gen::kP7700);
  // The loop below walks the written records, so without this check an extra record in back would
  // go unnoticed.
  ASSERT_EQ(back.xml.mixAndMatch.size(), 2u);
  for (const auto& [number, record] : data.xml.mixAndMatch)
    EXPECT_EQ(Describe(back.xml.mixAndMatch.at(number)), Describe(record)) << number;
}

// ---- Host record --------------------------------------------------------------------------------

TEST(SystemXmlAdditionsTest, MixAndMatchHostRecordInBothByteOrders)
{
  EXPECT_TRUE(reclayout::CheckLayout(sysxml::MixAndMatchHostLayout()).empty());
  EXPECT_EQ(reclayout::RecordSize(sysxml::MixAndMatchHostLayout(), gen::kP7500), sysdata::kMixAndMatchRecordSize);
  EXPECT_EQ(reclayout::RecordCVN(sysxml::MixAndMatchHostLayout(), gen::kP7500), 7500);

  // Trigger, price and the last product get bytes that all differ, so a swapped or shifted byte
  // shows. Slot 19 lies beyond the count of 3 and is still expected in the bytes: the host record
  // carries all 20 slots whatever the count says.
  MIX_AND_MATCH_RECORD record = ThreeForTwo();
  record.triggerQuantity = 0x01020304;
  record.price = 0x0A0B0C0D;
  record.products[19] = 0x1122334455667788ULL;
  struct Case {
    // 'N' puts the most significant byte first, 'I' the least significant.
    char order;
    std::vector<BYTE> trigger, price, count, product0, product19;
  };
  const Case cases[] = {
    {'N', {1, 2, 3, 4}, {0x0A, 0x0B, 0x0C, 0x0D}, {0, 0, 0, 3}, {5, 0, 0, 0, 0, 0, 0, 101},
     {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {'I', {4, 3, 2, 1}, {0x0D, 0x0C, 0x0B, 0x0A}, {3, 0, 0, 0}, {101, 0, 0, 0, 0, 0, 0, 5},
     {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const std::vector<BYTE> bytes = sysxml::MixAndMatchHostRecord(record, c.order);
    ASSERT_EQ(bytes.size(), sysdata::kMixAndMatchRecordSize);
    // Copies n bytes from offset. It does no bounds check of its own and relies on the size
    // asserted above.
    const auto at = [&](std::size_t offset, std::size_t n) {
      return std::vector<BYTE>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                               bytes.begin() + static_cast<std::ptrdiff_t>(offset + n));
    };
    // The numbers stand at 0, 4 and 8 with four bytes each. Products follow from 12 with eight
    // bytes each, so slot 19 starts at 12 + 19 * 8 = 164 and ends at 172, where the description
    // begins.
    EXPECT_EQ(at(0, 4), c.trigger);
    EXPECT_EQ(at(4, 4), c.price);
    EXPECT_EQ(at(8, 4), c.count);
    EXPECT_EQ(at(12, 8), c.product0);
    EXPECT_EQ(at(12 + 19 * 8, 8), c.product19);
    // The text is the same in both byte orders. It has 20 characters at 172 to 191 and its closing
    // NUL at 192.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 172), "Three for two");
    EXPECT_EQ(bytes[192], 0);

    MIX_AND_MATCH_RECORD back{};
    ASSERT_TRUE(sysxml::ReadMixAndMatchHostRecord(back, c.order, bytes));
    EXPECT_EQ(Describe(back), Describe(record));
  }
}

TEST(SystemXmlAdditionsTest, MixAndMatchHostRecordRefusesShortBytesAndEndsTheText)
{
  std::vector<BYTE> bytes = sysxml::MixAndMatchHostRecord(ThreeForTwo(), 'N');
  MIX_AND_MATCH_RECORD record{};
  // A value to recognise afterwards: a refused read must leave the record as it was, with no field
  // half filled.
  record.price = 77;
  // The first 192 bytes stop just before the description's last byte at 192, so even this near
  // miss is refused.
  EXPECT_FALSE(sysxml::ReadMixAndMatchHostRecord(record, 'N', std::span<const BYTE>(bytes).first(192)));
  EXPECT_EQ(record.price, 77);
  EXPECT_FALSE(sysxml::ReadMixAndMatchHostRecord(record, 'N', {}));
  EXPECT_EQ(record.price, 77);

  // A description without its NUL keeps its first 20 characters.
  std::fill(bytes.begin() + 172, bytes.end(), static_cast<BYTE>('Q'));
  bytes.push_back('R'); // a longer reply is fine
  ASSERT_TRUE(sysxml::ReadMixAndMatchHostRecord(record, 'N', bytes));
  // The bytes hold 'Q' where the NUL belongs, so the reader has to set the end itself. Building
  // the string would otherwise run on past the field.
  EXPECT_EQ(std::string(record.description), std::string(20, 'Q'));
  EXPECT_EQ(record.pluCount, 3u);
}

} // namespace
