// The record items at the end of the system section: what each writer puts
// out (and leaves out), the defaults and bounds each loader applies, how it
// files what it reads (appended, inserted at Ref or replacing), that a record
// broken off by a bad document never reaches the data, and round trips.
#include "convert/systemxml/SystemXmlRecordItems.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemDatabaseLayouts.h"
#include "convert/systemxml/SystemXmlContext.h"
#include "platform/xml/XmlException.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tztest;
using sysdata::SYSTEM_DATA;
using sysxml::CSystemXmlContext;

// Reads a document into data; form: the generation whose form it is.
void Load(SYSTEM_DATA& data, const std::string& document, const Loader& load, int form = gen::kP7000)
{
  // The family is built for gen::kP7700 whatever the form, while the form goes to LoadDocument on
  // its own. A test can therefore load the same document as gen::kP7000 or gen::kP7100 and see the
  // bounds of that form applied.
  XmlSectionFamily family(gen::kP7700);
  LoadDocument(family, document, [&](CSystemXmlContext& context) { load(context, data); }, form);
}

// The target starts empty, so what comes back stems from the document alone. Load runs with its
// default form gen::kP7000, so sample values must lie within the bounds of that form: a payment
// key type of 9, for example, would come back as 8.
SYSTEM_DATA RoundTrip(const SYSTEM_DATA& data, const Writer& write, const Loader& load)
{
  SYSTEM_DATA back;
  Load(back, WrittenDocument(write, data), load);
  return back;
}

// Both sides of a comparison are described for the same fixed generation, so a difference in the
// text means a difference in the values. The text also lets records be compared without an
// equality operator and shows the differing field when a test fails.
template <class Values>
std::string Describe(const reclayout::Layout& layout, const Values& values)
{
  return reclayout::DescribeValues(layout, values, gen::kP6400);
}

// Each record from the index from on, as the layout describes it: two lists
// compare record by record and by their length.
template <class Record>
std::vector<std::string> Described(const reclayout::Layout& layout, const std::vector<Record>& records,
                                   std::size_t from = 0)
{
  std::vector<std::string> out;
  // A start index at or beyond the size gives an empty list. The promotions pass 1 to leave out
  // the filler at index 0, which the writer does not put out.
  for (std::size_t i = from; i < records.size(); ++i)
    out.push_back(Describe(layout, records[i]));
  return out;
}

// The same for records kept by number.
template <class Number, class Record>
std::map<Number, std::string> Described(const reclayout::Layout& layout, const std::map<Number, Record>& records)
{
  // The number stays the key of the result, so a record that comes back unchanged but filed under
  // another number still makes the comparison fail.
  std::map<Number, std::string> out;
  for (const auto& [number, record] : records)
    out.emplace(number, Describe(layout, record));
  return out;
}

// ---- Every loader -------------------------------------------------------------------------------

struct LoaderCase {
  // Must equal the outermost tag of the item below, because the loop over the cases builds the
  // empty form of the element from it.
  const char* element;
  Loader load;
  const char* item; // a full item of that element
};

// Where an element has nested children, its item goes down into them; the pack-run store reaches
// Record, Levels, Level, Dates and Date. A loader that took an inner end node for its own would
// stop too early on such an item. A new loader should get a row here.
const LoaderCase kLoaders[] = {
  {"PaymentKeyRecords", sysxml::LoadPaymentKeyRecords,
   R"(<PaymentKeyRecords><Record Ref="2"><Type Type="6"/></Record></PaymentKeyRecords>)"},
  {"PromoBatchRecords", sysxml::LoadPromoBatchRecords,
   R"(<PromoBatchRecords><Record Ref="1"><SelectedDays><Monday Val="1"/></SelectedDays></Record></PromoBatchRecords>)"},
  {"AccountFileRecords", sysxml::LoadAccountFileRecords,
   R"(<AccountFileRecords><Record Ref="1"/></AccountFileRecords>)"},
  {"PackRunStore", sysxml::LoadPackRunStore,
   R"(<PackRunStore><Record Ref="1"><Levels><Level Ref="2"><Dates><Date Ref="1"/></Dates></Level></Levels></Record></PackRunStore>)"},
  {"PackRunDataName", sysxml::LoadPackRunDataName,
   R"(<PackRunDataName><Target Ref="1"><Level Ref="1" Val="x"/></Target></PackRunDataName>)"},
  {"InformationLabels", sysxml::LoadInfoLabels, R"(<InformationLabels><Record Ref="1"/></InformationLabels>)"},
  {"Vouchers", sysxml::LoadVouchers, R"(<Vouchers><Record Ref="1"><ExpiryDate/></Record></Vouchers>)"},
  {"TotalsBatchReport", sysxml::LoadTotalsBatchReport,
   R"(<TotalsBatchReport><Record Ref="1"><Totals><Total Ref="1"/></Totals></Record></TotalsBatchReport>)"},
  {"PluDataPrintRecords", sysxml::LoadPluDataPrintRecords,
   R"(<PluDataPrintRecords><Record Ref="1"/></PluDataPrintRecords>)"},
};

// A loader shares the reader with whatever follows its element. One that reads past its end node
// swallows the next element, and one that stops short leaves its own children to be taken for the
// next section. Getting "After" back shows that the position is right.
TEST(SystemXmlRecordItemsTest, EveryLoaderStopsOnItsEndNode)
{
  for (const LoaderCase& c : kLoaders) {
    // The second item is the self-closing form, such as <Vouchers/>, where there is no child to
    // read before the element is over.
    for (const std::string& item : {std::string(c.item), "<" + std::string(c.element) + "/>"}) {
      SCOPED_TRACE(item);
      SYSTEM_DATA data;
      EXPECT_EQ(Loaded(c.load, item, data), "After");
    }
  }
}

// ---- Payment keys -------------------------------------------------------------------------------

sysdata::PAYMENT_KEY CardKey()
{
  // The braces zero the fields not set below, so separator, allowChange, enforce and security are
  // 0 and appear as Val="0" in the expected text. Type 6 and currency symbol 1 lie within the
  // bounds of gen::kP7000, which lets the key also serve in the round trip.
  sysdata::PAYMENT_KEY key{};
  key.keyNumber = 2;
  sysdata::CopyText(key.key.description, "Card");
  key.key.type = 6;
  key.key.conversionRate = 100;
  key.key.factor = 250;
  key.key.currencySymbol = 1;
  key.key.decimalPlaces = 2;
  key.key.preset = 0;
  key.key.minimum = 1;
  key.key.maximum = 9999999;
  key.key.haloSecurity = 1;
  key.key.allowRefund = 1;
  key.key.openDrawer = 1;
  // This field lies outside the inner key structure and is written as the Prices element, the last
  // child of the record.
  key.flag = 1;
  return key;
}

TEST(SystemXmlRecordItemsTest, PaymentKeysWriteEveryFieldOfKeysWithAType)
{
  SYSTEM_DATA data;
  sysdata::PAYMENT_KEY none{};
  none.keyNumber = 1; // type 0: no key
  // The key without a type comes first, so the writer has to pass over it and go on; ending the
  // list at the first empty key would lose the card key.
  data.numberedPaymentKeys = {none, CardKey()};
  EXPECT_EQ(Written(sysxml::WritePaymentKeyRecords, data),
            R"(<PaymentKeyRecords><Record Ref="2"><Description Val="Card"/><Type Type="6"/>)"
            R"(<ConversionRate Val="100"/><Factor Val="250"/><CurrencySymbol Val="1"/><Places Val="2"/>)"
            R"(<Separator Val="0"/><Preset Val="0"/><Min Val="1"/><Max Val="9999999"/>)"
            R"(<HaloSecurity Val="1"/><AllowChange Val="0"/><AllowRefund Val="1"/><Enforce Val="0"/>)"
            R"(<OpenDrawer Val="1"/><Security Val="0"/><Prices Val="1"/></Record></PaymentKeyRecords>)");

  // The element stands even without keys; keys beyond the converter's count stay out.
  EXPECT_EQ(Written(sysxml::WritePaymentKeyRecords, SYSTEM_DATA{}), "<PaymentKeyRecords/>");
  // All forty keys are alike, with the same number and a type, so only their count can keep some
  // of them out.
  SYSTEM_DATA many;
  many.numberedPaymentKeys.assign(40, CardKey());
  XmlSectionFamily family(gen::kP7000);
  // The limit is asked from the context instead of being fixed here. The assertion after it makes
  // sure that forty really exceeds the limit; with a limit of forty or more nothing would be cut
  // and the count would prove nothing.
  const std::size_t keys = CSystemXmlContext(family, gen::kP7000).PaymentKeys();
  ASSERT_LT(keys, 40u);
  EXPECT_EQ(Count(Written(sysxml::WritePaymentKeyRecords, many), "<Record "), keys);
}

// Type, preset, allowChange, enforce and security start from values that depend on Ref, so the
// loader has to know the key number before it fills in the rest. Number 6 gives type 1 and preset
// 500, number 7 gives type 1 and preset 1000, and a missing Ref counts as number 1.
TEST(SystemXmlRecordItemsTest, PaymentKeyDefaultsFollowTheKeyNumber)
{
  struct Case {
    const char* record;
    BYTE keyNumber, type;
    LONG preset;
    BYTE allowChange, enforce, security;
  };
  // Number 4 is the case where both enforce and security default to 1. The last case gives type 2
  // to key 6, yet allowChange stays 1 and enforce and security stay 0, as in the first case for
  // that key.
  const Case cases[] = {
    // A child without its attribute takes the key's default.
    {R"(<Record Ref="6"><Preset/></Record>)", 6, 1, 500, 1, 0, 0},
    {R"(<Record Ref="7"/>)", 7, 1, 1000, 1, 0, 0},
    {R"(<Record Ref="4"><Type/><AllowChange/><Enforce/><Security/></Record>)", 4, 4, 0, 0, 1, 1},
    {R"(<Record Ref="3"/>)", 3, 6, 0, 0, 1, 0},
    {R"(<Record Ref="9"/>)", 9, 0, 0, 1, 0, 0},
    {R"(<Record/>)", 1, 1, 0, 1, 0, 0},
    // Values given win over the defaults.
    {R"(<Record Ref="6"><Preset Val="70"/><Type Type="2"/></Record>)", 6, 2, 70, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SYSTEM_DATA data;
    Load(data, Document(std::string("<PaymentKeyRecords>") + c.record + "</PaymentKeyRecords>"),
         sysxml::LoadPaymentKeyRecords);
    // One record is expected for key 9 too, although its type is 0: the loader keeps a key without
    // a type, while the writer leaves it out.
    ASSERT_EQ(data.numberedPaymentKeys.size(), 1u);
    const sysdata::PAYMENT_KEY& key = data.numberedPaymentKeys[0];
    EXPECT_EQ(key.keyNumber, c.keyNumber);
    EXPECT_EQ(key.key.type, c.type);
    EXPECT_EQ(key.key.preset, c.preset);
    EXPECT_EQ(key.key.allowChange, c.allowChange);
    EXPECT_EQ(key.key.enforce, c.enforce);
    EXPECT_EQ(key.key.security, c.security);
    // The conversion rate of 100, the maximum of 9999999 and the flag of 0 are the same for every
    // key number in the table, so they are checked as constants and not as columns.
    EXPECT_EQ(key.key.conversionRate, 100);
    EXPECT_EQ(key.key.maximum, 9999999);
    EXPECT_EQ(key.flag, 0);
  }
}

// The list is not keyed by number. The card key already there and the first two records all have
// number 2, and all three stay; the record with number 1 comes last in the document and so stays
// last, giving four keys in all.
TEST(SystemXmlRecordItemsTest, PaymentKeysAppendInFileOrder)
{
  SYSTEM_DATA data;
  data.numberedPaymentKeys = {CardKey()};
  Load(data,
       Document(R"(<PaymentKeyRecords><Record Ref="2"><Description Val="First"/></Record>)"
                R"(<Record Ref="2"><Description Val="Second"/></Record>)"
                R"(<Record Ref="1"><Description Val="Third"/></Record></PaymentKeyRecords>)"),
       sysxml::LoadPaymentKeyRecords);
  ASSERT_EQ(data.numberedPaymentKeys.size(), 4u);
  EXPECT_STREQ(data.numberedPaymentKeys[0].key.description, "Card");
  EXPECT_STREQ(data.numberedPaymentKeys[1].key.description, "First");
  EXPECT_STREQ(data.numberedPaymentKeys[2].key.description, "Second");
  EXPECT_STREQ(data.numberedPaymentKeys[3].key.description, "Third");
  EXPECT_EQ(data.numberedPaymentKeys[3].keyNumber, 1);
}

TEST(SystemXmlRecordItemsTest, PaymentKeyBoundsFollowTheForm)
{
  struct Case {
    int form;
    const char* type;
    BYTE expected;
  };
  // Values above the bound are cut to it and not rejected. The highest type is 8 in gen::kP7000
  // and 9 from the later forms tested here, so "9" becomes 8 in the first case but stays 9 in the
  // second, and "200" becomes 9.
  const Case cases[] = {
    {gen::kP7000, "9", 8}, {gen::kP7100, "9", 9}, {gen::kP7700, "200", 9}, {gen::kP7000, "8", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    SYSTEM_DATA data;
    Load(data,
         Document(std::string(R"(<PaymentKeyRecords><Record Ref="1"><Type Type=")") + c.type +
                  R"("/><CurrencySymbol Val="99"/><Description Val="ABCDEFGHIJKLMNOPQRST"/></Record></PaymentKeyRecords>)"),
         sysxml::LoadPaymentKeyRecords, c.form);
    ASSERT_EQ(data.numberedPaymentKeys.size(), 1u);
    EXPECT_EQ(data.numberedPaymentKeys[0].key.type, c.expected);
    // The currency symbol has the same bound in each of the forms tested: 99 becomes 58. The
    // description has twenty letters and keeps the first sixteen.
    EXPECT_EQ(data.numberedPaymentKeys[0].key.currencySymbol, 58);
    EXPECT_STREQ(data.numberedPaymentKeys[0].key.description, "ABCDEFGHIJKLMNOP");
  }
  // The results are the highest type number allowed, not a count that includes type 0. These are
  // the same bounds the cases above reach through the loader.
  EXPECT_EQ(sysxml::GetNumberOfPaymentKeyTypes(gen::kP7000), 8);
  EXPECT_EQ(sysxml::GetNumberOfPaymentKeyTypes(gen::kP7100), 9);
  EXPECT_EQ(sysxml::GetMaxPackRunStoreDateType(gen::kP7000), 3);
  EXPECT_EQ(sysxml::GetMaxPackRunStoreDateType(gen::kP7500), 4);
}

TEST(SystemXmlRecordItemsTest, DefaultPaymentKeyTypes)
{
  // The index counts from zero, so it is the key number less one: key 4 stands at index 3 and has
  // type 4. From index 7, which is key 8, onward the default is 0.
  const BYTE expected[] = {1, 6, 6, 4, 5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(sysxml::GetDefaultPaymentKey(i), expected[i]) << i;
  // For key number 0, number less one wraps round to the largest std::size_t. That index has to
  // give 0 like any other beyond the keys with a type, without reaching into a table.
  EXPECT_EQ(sysxml::GetDefaultPaymentKey(static_cast<std::size_t>(-1)), 0);
}

TEST(SystemXmlRecordItemsTest, PaymentKeysRoundTrip)
{
  SYSTEM_DATA data;
  // Separator, allowChange, enforce, openDrawer and flag are the opposite of the card key's, so
  // for these a loader that always gave the same value would fail on one of the two keys. The
  // maximum is the largest signed 32-bit value and shows that no digits are lost on the way.
  sysdata::PAYMENT_KEY cheque = CardKey();
  cheque.keyNumber = 5;
  sysdata::CopyText(cheque.key.description, "Cheque");
  cheque.key.type = 5;
  cheque.key.separator = 1;
  cheque.key.preset = 12345;
  cheque.key.minimum = 0;
  cheque.key.maximum = 2147483647;
  cheque.key.haloSecurity = 9;
  cheque.key.allowChange = 1;
  cheque.key.enforce = 1;
  cheque.key.openDrawer = 0;
  cheque.key.security = 3;
  cheque.flag = 0;
  data.numberedPaymentKeys = {CardKey(), cheque};
  const SYSTEM_DATA back = RoundTrip(data, sysxml::WritePaymentKeyRecords, sysxml::LoadPaymentKeyRecords);
  ASSERT_EQ(back.numberedPaymentKeys.size(), 2u);
  // The fields are compared one by one and not through a layout description, so a field added to
  // the payment key needs its own line here.
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const sysdata::PAYMENT_KEY& a = data.numberedPaymentKeys[i];
    const sysdata::PAYMENT_KEY& b = back.numberedPaymentKeys[i];
    EXPECT_EQ(b.keyNumber, a.keyNumber);
    EXPECT_STREQ(b.key.description, a.key.description);
    EXPECT_EQ(b.key.type, a.key.type);
    EXPECT_EQ(b.key.conversionRate, a.key.conversionRate);
    EXPECT_EQ(b.key.factor, a.key.factor);
    EXPECT_EQ(b.key.currencySymbol, a.key.currencySymbol);
    EXPECT_EQ(b.key.decimalPlaces, a.key.decimalPlaces);
    EXPECT_EQ(b.key.separator, a.key.separator);
    EXPECT_EQ(b.key.preset, a.key.preset);
    EXPECT_EQ(b.key.minimum, a.key.minimum);
    EXPECT_EQ(b.key.maximum, a.key.maximum);
    EXPECT_EQ(b.key.haloSecurity, a.key.haloSecurity);
    EXPECT_EQ(b.key.allowChange, a.key.allowChange);
    EXPECT_EQ(b.key.allowRefund, a.key.allowRefund);
    EXPECT_EQ(b.key.enforce, a.key.enforce);
    EXPECT_EQ(b.key.openDrawer, a.key.openDrawer);
    EXPECT_EQ(b.key.security, a.key.security);
    EXPECT_EQ(b.flag, a.flag);
  }
}

// ---- Batch promotions ---------------------------------------------------------------------------

// Start and end: day, month, year, hours, minutes, seconds.
sysdata::PROMO_RECORD Promotion(const char* name, std::array<WORD, 6> start, std::array<WORD, 6> end, BYTE days)
{
  // The times array holds twelve words: the start in 0 to 5 and the end in 6 to 11, each in the
  // order day, month, year, hours, minutes, seconds.
  sysdata::PROMO_RECORD record{};
  sysdata::CopyText(record.name, name);
  std::copy(start.begin(), start.end(), record.times);
  std::copy(end.begin(), end.end(), record.times + 6);
  // One bit stands for each day: Sunday is 0x80, Monday 0x40 and Saturday 0x02. The seven day bits
  // together give 0xFE, so 0xFF has the lowest bit set as well.
  record.days = days;
  return record;
}

// Writer and loader both drop promotions with impossible dates, so this check decides which
// records survive a conversion. Years run from 100 to 9999, and an all-zero time is invalid
// because its day, month and year are all out of range.
TEST(SystemXmlRecordItemsTest, PromotionDatesMustBeRealCalendarDates)
{
  struct Case {
    std::array<WORD, 6> start;
    std::array<WORD, 6> end;
    bool valid;
  };
  const std::array<WORD, 6> ok = {1, 1, 2024, 0, 0, 0};
  // Apart from the all-zero end, each invalid case spoils one of the two times in one respect and
  // leaves the other time valid, so a failure points to the rule concerned. The values just past
  // the limits, such as hour 24 or year 10000, catch a comparison that is off by one.
  const Case cases[] = {
    {ok, {31, 12, 9999, 23, 59, 59}, true},
    {{29, 2, 2024, 12, 0, 0}, ok, true},  // leap year
    {{29, 2, 2000, 12, 0, 0}, ok, true},  // every 400 years
    {{29, 2, 2023, 12, 0, 0}, ok, false}, // 29 February 2023
    {{29, 2, 1900, 12, 0, 0}, ok, false}, // centuries are not
    {{30, 2, 2024, 0, 0, 0}, ok, false},
    {{31, 4, 2024, 0, 0, 0}, ok, false},
    {{0, 1, 2024, 0, 0, 0}, ok, false},
    {{1, 0, 2024, 0, 0, 0}, ok, false},
    {{1, 13, 2024, 0, 0, 0}, ok, false},
    {{1, 1, 99, 0, 0, 0}, ok, false},
    {{1, 1, 100, 0, 0, 0}, ok, true},
    {{1, 1, 10000, 0, 0, 0}, ok, false},
    {{1, 1, 2024, 24, 0, 0}, ok, false},
    {{1, 1, 2024, 0, 60, 0}, ok, false},
    {{1, 1, 2024, 0, 0, 60}, ok, false},
    {ok, {29, 2, 2023, 0, 0, 0}, false}, // the end counts too
    {ok, {0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start[0] << "." << c.start[1] << "." << c.start[2] << " "
                                      << c.start[3] << ":" << c.start[4] << ":" << c.start[5] << " - "
                                      << c.end[0] << "." << c.end[1] << "." << c.end[2]);
    // The day mask is 0 in each case, so a promotion with no day selected still counts as valid;
    // the dates and times decide.
    EXPECT_EQ(sysxml::ValidPromoBatchStruct(Promotion("p", c.start, c.end, 0)), c.valid);
  }
}

TEST(SystemXmlRecordItemsTest, PromotionsWriteValidRecordsFromNumberOne)
{
  SYSTEM_DATA data;
  const std::array<WORD, 6> start = {1, 3, 2024, 8, 30, 0};
  const std::array<WORD, 6> end = {31, 3, 2024, 18, 0, 59};
  // The record at index 0 has good dates and all days set, so only its position keeps it out. Ref
  // is the index in the list, which is why "Weekend" is written as 1. Its days value 0x82 is 0x80
  // for Sunday plus 0x02 for Saturday, and the days between are written as 0.
  data.rows.promotions = {
    Promotion("zero", start, end, 0xFF),                     // index 0 is never written
    Promotion("Weekend", start, end, 0x82),                  // Sunday and Saturday
    Promotion("Leap", {29, 2, 2023, 0, 0, 0}, end, 0x40),    // not a date
  };
  EXPECT_EQ(Written(sysxml::WritePromoBatchRecords, data),
            R"(<PromoBatchRecords><Record Ref="1" Name="Weekend">)"
            R"(<Start Day="1" Month="3" Year="2024" Hours="8" Mins="30" Secs="0"/>)"
            R"(<End Day="31" Month="3" Year="2024" Hours="18" Mins="0" Secs="59"/>)"
            R"(<SelectedDays><Sunday Val="1"/><Monday Val="0"/><Tuesday Val="0"/><Wednesday Val="0"/>)"
            R"(<Thursday Val="0"/><Friday Val="0"/><Saturday Val="1"/></SelectedDays>)"
            R"(</Record></PromoBatchRecords>)");
  // The LK series has no batch promotions before P7400.
  EXPECT_EQ(Written(sysxml::WritePromoBatchRecords, data, gen::kP7000, kLKAction), "");
  EXPECT_NE(Written(sysxml::WritePromoBatchRecords, data, gen::kP7400, kLKAction), "");
}

TEST(SystemXmlRecordItemsTest, PromotionsLoadDropsFalseDatesAndMarksEveryDay)
{
  SYSTEM_DATA data;
  // Two records stand in the list beforehand, so the test can tell inserting from appending and
  // from replacing: the old record at index 1 has to move up and not vanish.
  data.rows.promotions = {Promotion("a", {1, 1, 2024, 0, 0, 0}, {2, 1, 2024, 0, 0, 0}, 0),
                          Promotion("b", {1, 1, 2024, 0, 0, 0}, {2, 1, 2024, 0, 0, 0}, 0)};
  const std::string days = "<SelectedDays><Sunday Val=\"1\"/><Monday Val=\"1\"/><Tuesday Val=\"1\"/>"
                            "<Wednesday Val=\"1\"/><Thursday Val=\"1\"/><Friday Val=\"1\"/>"
                            "<Saturday Val=\"1\"/></SelectedDays>";
  // The first record is dropped because 2023 has no 29 February, so it takes no place. "Every day"
  // then goes in at index 1, giving a, Every day, b, and "Monday" at index 2, giving a, Every day,
  // Monday, b.
  Load(data,
       Document(R"(<PromoBatchRecords>)"
                R"(<Record Ref="1" Name="Leap"><Start Day="29" Month="2" Year="2023"/>)"
                R"(<End Day="1" Month="3" Year="2023"/></Record>)"
                R"(<Record Ref="1" Name="Every day"><Start Day="1" Month="5" Year="2024" Hours="7"/>)"
                R"(<End Day="2" Month="5" Year="2024" Mins="15" Secs="5"/>)" +
                days + "</Record>" +
                R"(<Record Ref="2" Name="Monday"><Start Day="1" Month="5" Year="2024"/>)"
                R"(<End Day="2" Month="5" Year="2024"/><SelectedDays><Monday Val="1"/></SelectedDays></Record>)"
                R"(</PromoBatchRecords>)"),
       sysxml::LoadPromoBatchRecords);
  // Inserted at Ref, later records moving up; the leap-day one dropped.
  ASSERT_EQ(data.rows.promotions.size(), 4u);
  EXPECT_STREQ(data.rows.promotions[0].name, "a");
  EXPECT_STREQ(data.rows.promotions[1].name, "Every day");
  EXPECT_STREQ(data.rows.promotions[2].name, "Monday");
  EXPECT_STREQ(data.rows.promotions[3].name, "b");
  // Seven selected days are stored as 0xFF and not as 0xFE, the sum of their bits; a single Monday
  // stays 0x40.
  EXPECT_EQ(data.rows.promotions[1].days, 0xFF);
  EXPECT_EQ(data.rows.promotions[2].days, 0x40);
  // Time attributes that are missing count as 0. The start gives only Hours, so it reads 7:00:00,
  // and the end gives Mins and Secs but no Hours, so it reads 0:15:05.
  const WORD times[12] = {1, 5, 2024, 7, 0, 0, 2, 5, 2024, 0, 15, 5};
  EXPECT_TRUE(std::equal(std::begin(times), std::end(times), data.rows.promotions[1].times));
}

TEST(SystemXmlRecordItemsTest, PromotionsRoundTrip)
{
  SYSTEM_DATA data;
  // The first entry only holds index 0, so that the two real promotions stand at 1 and 2, where
  // the loader will put them. The mask 0x2A sets every other day bit, which shows days that have
  // changed places, and 0xFF covers the mark for all days.
  data.rows.promotions = {Promotion("", {}, {}, 0), Promotion("Spring", {1, 3, 2024, 8, 0, 0}, {31, 5, 2024, 20, 0, 0}, 0x2A),
                          Promotion("All", {1, 1, 2025, 0, 0, 0}, {31, 12, 2025, 23, 59, 59}, 0xFF)};
  const SYSTEM_DATA back = RoundTrip(data, sysxml::WritePromoBatchRecords, sysxml::LoadPromoBatchRecords);
  // Read into an empty list: index 0 is the empty filler, as written.
  ASSERT_EQ(back.rows.promotions.size(), 3u);
  EXPECT_EQ(Described(sysdata::PromoRecordLayout(), back.rows.promotions, 1),
            Described(sysdata::PromoRecordLayout(), data.rows.promotions, 1));
}

// ---- Account records ----------------------------------------------------------------------------

TEST(SystemXmlRecordItemsTest, AccountsWrittenWithTheirSwitchAndReadInOrder)
{
  SYSTEM_DATA data;
  sysdata::ACCOUNT_RECORD a{};
  sysdata::CopyText(a.reference, "12345678");
  sysdata::CopyText(a.name, "Smith & Sons");
  sysdata::CopyText(a.status, "OPEN");
  // Only the reference is set. The record must still be written, with empty Name and Status
  // attributes instead of none.
  sysdata::ACCOUNT_RECORD b{};
  sysdata::CopyText(b.reference, "9");
  data.accountRecords = {a, b};
  EXPECT_EQ(Written(sysxml::WriteAccountFileRecords, data),
            R"(<AccountFileRecords><Record Ref="12345678" Name="Smith &amp; Sons" Status="OPEN"/>)"
            R"(<Record Ref="9" Name="" Status=""/></AccountFileRecords>)");
  // With no accounts the element is left out altogether, whereas payment keys and vouchers write
  // an empty element.
  EXPECT_EQ(Written(sysxml::WriteAccountFileRecords, SYSTEM_DATA{}), "");
  EXPECT_EQ(Written(sysxml::WriteAccountFileRecords, data, gen::kP7000, kLKAction), "");

  SYSTEM_DATA back;
  // One account is already there, so the two that are read must follow it at indexes 1 and 2.
  back.accountRecords = {b};
  // The second record is one character too long in each field: nine for the reference, seventeen
  // for the name and seven for the status. They are cut to eight, sixteen and six. The first
  // record fills its reference exactly and must lose nothing.
  Load(back,
       Document(R"(<AccountFileRecords><Record Ref="12345678" Name="Smith &amp; Sons" Status="OPEN"/>)"
                R"(<Record Ref="123456789" Name="ABCDEFGHIJKLMNOPQ" Status="CLOSED!"/></AccountFileRecords>)"),
       sysxml::LoadAccountFileRecords);
  ASSERT_EQ(back.accountRecords.size(), 3u);
  EXPECT_STREQ(back.accountRecords[0].reference, "9");
  EXPECT_STREQ(back.accountRecords[1].reference, "12345678");
  EXPECT_STREQ(back.accountRecords[1].name, "Smith & Sons");
  EXPECT_STREQ(back.accountRecords[1].status, "OPEN");
  // Cut to the fields.
  EXPECT_STREQ(back.accountRecords[2].reference, "12345678");
  EXPECT_STREQ(back.accountRecords[2].name, "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(back.accountRecords[2].status, "CLOSED");
}

// ---- Pack-run store -----------------------------------------------------------------------------

sysdata::PACK_RUN_STORE PackRun(WORD number)
{
  // The values stay within what the gen::kP7000 loader accepts, and several sit on its bounds,
  // such as type 2, three levels and a tare of 999999. Several fields change with the level, so
  // levels that were swapped or written twice would show up in a comparison.
  sysdata::PACK_RUN_STORE run{};
  run.number = number;
  // The number is held twice in a record. The document has only one Ref, from which the loader
  // fills both, so they must agree here for a round trip to match.
  run.numberAgain = number;
  sysdata::CopyText(run.description, "Chicken");
  run.typeNumber = 2;
  sysdata::CopyText(run.customer, "CUST0001");
  run.originNumber = 9999;
  run.levelCount = 3;
  for (BYTE l = 0; l < 3; ++l) {
    sysdata::PACK_RUN_LEVEL& level = run.levels[l];
    level.formatNumber = static_cast<BYTE>(10 + l);
    level.printMode = 1;
    level.duplicateLabels = static_cast<BYTE>(l * 3);
    // The highest offset depends on the date type: 999 for type 1, but 23 for type 3. The offsets
    // 100 to 102 and 20 to 22 therefore come back unchanged.
    level.dates[0] = {static_cast<WORD>(100 + l), 1};
    level.dates[1] = {static_cast<WORD>(20 + l), 3};
    level.barcodeFormat = static_cast<BYTE>(l + 1);
    level.tare = 999999;
    level.targetContainers = 12u + l;
    level.targetWeight = 999999999;
    level.targetPrice = 99999999;
  }
  return run;
}

TEST(SystemXmlRecordItemsTest, PackRunStoreSkipsItsCopyAndKeepsItsSwitch)
{
  SYSTEM_DATA data;
  // Index 0 holds a copy of the first record and is not written. Three entries thus give two
  // records, numbers 7 and 8, with three levels each, which makes six levels.
  data.rows.packRuns = {PackRun(7), PackRun(7), PackRun(8)};
  const std::string written = Written(sysxml::WritePackRunStore, data);
  EXPECT_EQ(Count(written, "<Record "), 2u);
  EXPECT_EQ(Count(written, "<Level "), 6u);
  // Levels are numbered from 1 in the document, but dates from 0. The element name DupicateLabel
  // is spelled this way in the files, and the loader reads it under the same spelling, so it must
  // not be altered on one side.
  EXPECT_NE(written.find(R"(<Record Ref="7"><Description Val="Chicken"/><Type Ref="2"/><Customer Ref="CUST0001"/>)"
                         R"(<Origin Ref="9999"/><LevelCount Val="3"/><Levels><Level Ref="1"><LabelFormat Ref="10"/>)"
                         R"(<PrintMode Type="1"/><DupicateLabel Val="0"/><Dates><Date Ref="0" Type="1" Offset="100"/>)"
                         R"(<Date Ref="1" Type="3" Offset="20"/></Dates><BarcodeFormat Ref="1"/><Tare Val="999999"/>)"
                         R"(<TargetContainers Val="12"/><TargetWeight Val="999999999"/><TargetPrice Val="99999999"/>)"
                         R"(</Level><Level Ref="2">)"),
            std::string::npos)
    << written;
  // The copy alone gives an empty list; no store or no switch, nothing.
  data.rows.packRuns.resize(1);
  EXPECT_EQ(Written(sysxml::WritePackRunStore, data), "<PackRunStore/>");
  EXPECT_EQ(Written(sysxml::WritePackRunStore, SYSTEM_DATA{}), "");
  EXPECT_EQ(Written(sysxml::WritePackRunStore, data, gen::kP7000, kLKAction), "");
}

TEST(SystemXmlRecordItemsTest, PackRunStoreLoadMakesTheCopyOnlyInAnEmptyStore)
{
  // The first load meets an empty store and files the record twice, as the copy at index 0 and as
  // the record at index 1. The second load finds the copy in place and appends only once, which
  // gives three entries and not four.
  const std::string item = R"(<PackRunStore><Record Ref="12"><Description Val="One"/></Record></PackRunStore>)";
  SYSTEM_DATA data;
  Load(data, Document(item), sysxml::LoadPackRunStore);
  ASSERT_EQ(data.rows.packRuns.size(), 2u);
  EXPECT_EQ(data.rows.packRuns[0].number, 12);
  EXPECT_EQ(Describe(sysdata::PackRunStoreLayout(), data.rows.packRuns[0]),
            Describe(sysdata::PackRunStoreLayout(), data.rows.packRuns[1]));
  EXPECT_EQ(data.rows.packRuns[1].numberAgain, 12);
  // A record starts zeroed: a missing LevelCount is 0, not its default.
  EXPECT_EQ(data.rows.packRuns[1].levelCount, 0);

  Load(data, Document(item), sysxml::LoadPackRunStore);
  EXPECT_EQ(data.rows.packRuns.size(), 3u);
}

TEST(SystemXmlRecordItemsTest, PackRunLevelsAndDatesAreBounded)
{
  struct Case {
    int form;
    const char* dates;
    BYTE type0;
    WORD offset0;
    BYTE type1;
    WORD offset1;
  };
  // An offset is bounded by its type after the type itself has been bounded. In gen::kP7000 type 4
  // becomes 3, whose limit of 23 leaves offset 7 alone; in gen::kP7100 type 4 is valid and its
  // offset becomes 0. A date Ref of 5 lands in the second slot, and a slot not named stays zero.
  const Case cases[] = {
    {gen::kP7000, R"(<Date Ref="0" Type="3" Offset="100"/><Date Ref="1" Type="1" Offset="5000"/>)", 3, 23, 1, 999},
    {gen::kP7000, R"(<Date Ref="1" Type="4" Offset="7"/>)", 0, 0, 3, 7},
    {gen::kP7100, R"(<Date Ref="1" Type="4" Offset="7"/>)", 0, 0, 4, 0},
    {gen::kP7100, R"(<Date Ref="5" Type="2" Offset="60"/>)", 0, 0, 2, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dates);
    SYSTEM_DATA data;
    // The other values exceed their bounds in each case: number 200 becomes 99, level count 9
    // becomes 3, type 7 becomes 2, duplicate labels 12 become 9 and tare 1000000 becomes 999999.
    // LabelFormat has no Ref on purpose, to show its default.
    Load(data,
         Document(std::string(R"(<PackRunStore><Record Ref="200"><LevelCount Val="9"/><Type Ref="7"/><Levels>)") +
                  R"(<Level Ref="3"><Dates>)" + c.dates +
                  R"(</Dates><LabelFormat/><BarcodeFormat Ref="250"/><DupicateLabel Val="12"/>)"
                  R"(<Tare Val="1000000"/><TargetWeight Val="-4"/></Level></Levels></Record></PackRunStore>)"),
         sysxml::LoadPackRunStore, c.form);
    ASSERT_EQ(data.rows.packRuns.size(), 2u);
    // Index 0 is the copy made for the empty store, so the record itself is at index 1.
    const sysdata::PACK_RUN_STORE& run = data.rows.packRuns[1];
    EXPECT_EQ(run.number, 99);
    EXPECT_EQ(run.levelCount, 3);
    EXPECT_EQ(run.typeNumber, 2);
    // Level Ref 3 fills the third block; the others stay zero.
    EXPECT_EQ(run.levels[0].formatNumber, 0);
    EXPECT_EQ(run.levels[1].formatNumber, 0);
    const sysdata::PACK_RUN_LEVEL& level = run.levels[2];
    XmlSectionFamily family(gen::kP7700);
    // The limits are asked for the form the document was loaded in. The label format reaches the
    // highest number as the default for a missing Ref, the barcode format because 250 is cut down
    // to it.
    CSystemXmlContext context(family, c.form);
    EXPECT_EQ(level.formatNumber, context.HighestLabelFormat());
    EXPECT_EQ(level.barcodeFormat, context.HighestBarcodeFormat());
    EXPECT_EQ(level.duplicateLabels, 9);
    EXPECT_EQ(level.tare, 999999u);
    // The weight is unsigned, so -4 has to be cut to 0 before it is stored; a plain conversion
    // would turn it into a huge number.
    EXPECT_EQ(level.targetWeight, 0u);
    EXPECT_EQ(level.dates[0].type, c.type0);
    EXPECT_EQ(level.dates[0].offset, c.offset0);
    EXPECT_EQ(level.dates[1].type, c.type1);
    EXPECT_EQ(level.dates[1].offset, c.offset1);
  }
}

TEST(SystemXmlRecordItemsTest, PackRunStoreRoundTrip)
{
  SYSTEM_DATA data;
  // The first two entries must be identical, because the writer leaves out index 0 and the loader
  // makes it again from the first record. That is also why the whole list can be compared here,
  // index 0 included.
  data.rows.packRuns = {PackRun(3), PackRun(3), PackRun(99)};
  data.rows.packRuns[2].levels[1].dates[0] = {0, 0};
  const SYSTEM_DATA back = RoundTrip(data, sysxml::WritePackRunStore, sysxml::LoadPackRunStore);
  EXPECT_EQ(Described(sysdata::PackRunStoreLayout(), back.rows.packRuns),
            Described(sysdata::PackRunStoreLayout(), data.rows.packRuns));
}

// ---- Pack-run data names ------------------------------------------------------------------------

TEST(SystemXmlRecordItemsTest, PackRunDataNamesByTargetAndLevel)
{
  SYSTEM_DATA data;
  // The outer index is the level and the inner one the target, with an empty name at target 0. The
  // document turns this round: each Target holds its Levels. Box, Crate and Pallet are thus spread
  // over targets 1 to 3, and level 2, which has no names, does not appear.
  data.rows.packRunDataNames[1] = {"", "Box", "Crate", "Pallet"};
  data.rows.packRunDataNames[3] = {"", "Tray"}; // reaches target 1 only
  EXPECT_EQ(Written(sysxml::WritePackRunDataName, data),
            R"(<PackRunDataName><Target Ref="1"><Level Ref="1" Val="Box"/><Level Ref="3" Val="Tray"/></Target>)"
            R"(<Target Ref="2"><Level Ref="1" Val="Crate"/></Target>)"
            R"(<Target Ref="3"><Level Ref="1" Val="Pallet"/></Target></PackRunDataName>)");
  EXPECT_EQ(Written(sysxml::WritePackRunDataName, data, gen::kP7000, kLKAction), "");

  const SYSTEM_DATA back = RoundTrip(data, sysxml::WritePackRunDataName, sysxml::LoadPackRunDataName);
  // The whole lists are compared, so their lengths count too: level 3 must come back with its two
  // entries and level 2 as an empty list.
  for (int level = 1; level <= 3; ++level)
    EXPECT_EQ(back.rows.packRunDataNames[level], data.rows.packRunDataNames[level]) << level;

  // Into lists that hold names already: inserted at the target, later names move up.
  SYSTEM_DATA more;
  more.rows.packRunDataNames[2] = {"0", "1", "2", "3"};
  // "New" goes in at target 2 of level 2, and "2" and "3" move up. In the second element target 9
  // is cut to 3 and level 0 is raised to 1; that list is empty, so it is filled with empty names
  // up to index 2 before the name is put at 3, cut from eighteen letters to sixteen.
  Load(more,
       Document(R"(<PackRunDataName><Target Ref="2"><Level Ref="2" Val="New"/></Target>)"
                R"(<Target Ref="9"><Level Ref="0" Val="ABCDEFGHIJKLMNOPQR"/></Target></PackRunDataName>)"),
       sysxml::LoadPackRunDataName);
  EXPECT_EQ(more.rows.packRunDataNames[2], (std::vector<std::string>{"0", "1", "New", "2", "3"}));
  EXPECT_EQ(more.rows.packRunDataNames[1], (std::vector<std::string>{"", "", "", "ABCDEFGHIJKLMNOP"}));
}

// ---- Information labels -------------------------------------------------------------------------

sysdata::INFOLABEL Label(BYTE number, const char* text)
{
  sysdata::INFOLABEL label{};
  label.labelNumber = number;
  label.formatNumber = 4;
  label.printerId = 2;
  sysdata::CopyText(label.text, text);
  return label;
}

TEST(SystemXmlRecordItemsTest, InfoLabelsWriteNumbersOneToFifty)
{
  SYSTEM_DATA data;
  data.rows.infoLabels = {Label(0, "zero"), Label(1, "Use by")};
  EXPECT_EQ(Written(sysxml::WriteInfoLabels, data),
            R"(<InformationLabels><Record Ref="1"><FormatNumber Ref="4"/><Printer ID="2"/><Text Val="Use by"/>)"
            R"(</Record></InformationLabels>)");
  // This brings the list to sixty labels, numbers 0 to 59. Number 0 and the numbers from 51 on
  // stay out, so exactly fifty records remain.
  for (BYTE i = 2; i < 60; ++i)
    data.rows.infoLabels.push_back(Label(i, "x"));
  const std::string written = Written(sysxml::WriteInfoLabels, data);
  EXPECT_EQ(Count(written, "<Record "), 50u);
  EXPECT_EQ(written.find(R"(Ref="51")"), std::string::npos);
  EXPECT_EQ(Written(sysxml::WriteInfoLabels, SYSTEM_DATA{}), "");
  EXPECT_EQ(Written(sysxml::WriteInfoLabels, data, gen::kP7000, kLKAction), "");
}

TEST(SystemXmlRecordItemsTest, InfoLabelsInsertAtTheirNumber)
{
  SYSTEM_DATA data;
  // Position and number agree at first. After the insert at 3 the order is 0, 1, 2, the new 3, the
  // old 3 and 4: labels that move up keep their own number, so number 3 occurs twice and position
  // no longer equals number behind the insert.
  for (BYTE i = 0; i < 5; ++i)
    data.rows.infoLabels.push_back(Label(i, "old"));
  Load(data,
       Document(R"(<InformationLabels><Record Ref="3"><FormatNumber Ref="250"/><Printer ID="7"/>)"
                R"(<Text Val="New label text that runs beyond thirty"/></Record></InformationLabels>)"),
       sysxml::LoadInfoLabels);
  ASSERT_EQ(data.rows.infoLabels.size(), 6u);
  const sysdata::INFOLABEL& label = data.rows.infoLabels[3];
  EXPECT_EQ(label.labelNumber, 3);
  XmlSectionFamily family(gen::kP7700);
  // The limit is asked for gen::kP7000, the form that Load uses by default, and format 250 is cut
  // to it. Printer 7 becomes 2, and the text keeps its first thirty characters.
  EXPECT_EQ(label.formatNumber, CSystemXmlContext(family, gen::kP7000).HighestLabelFormat());
  EXPECT_EQ(label.printerId, 2);
  EXPECT_STREQ(label.text, "New label text that runs beyon");
  EXPECT_EQ(data.rows.infoLabels[4].labelNumber, 3);
  EXPECT_STREQ(data.rows.infoLabels[4].text, "old");
  EXPECT_EQ(data.rows.infoLabels[5].labelNumber, 4);

  SYSTEM_DATA round;
  // The empty label at index 0 matches the filler that the loader puts before number 1 in an empty
  // list, so the lists can be compared from the start.
  round.rows.infoLabels = {sysdata::INFOLABEL{}, Label(1, "One"), Label(2, "Two")};
  const SYSTEM_DATA back = RoundTrip(round, sysxml::WriteInfoLabels, sysxml::LoadInfoLabels);
  EXPECT_EQ(Described(sysdata::InfoLabelLayout(), back.rows.infoLabels),
            Described(sysdata::InfoLabelLayout(), round.rows.infoLabels));
}

// ---- Vouchers and PLU data print records --------------------------------------------------------

sysdata::VOUCHER_STRUCT Voucher(const char* description)
{
  // The expiry holds day, month and year in that order. The number of a voucher is not set here,
  // since it is the key under which the caller files the voucher.
  sysdata::VOUCHER_STRUCT voucher{};
  voucher.expiry[0] = 31;
  voucher.expiry[1] = 12;
  voucher.expiry[2] = 2030;
  voucher.barcodeFormat = 3;
  voucher.printerId = 1;
  voucher.labelFormat = 9;
  voucher.receiptLabelType = 2;
  sysdata::CopyText(voucher.description, description);
  return voucher;
}

sysdata::PLU_DATA_PRINT_RECORD PluDataPrint(const char* description)
{
  // The two request dates differ, so a writer or loader that swapped them would be noticed.
  // Printer 2 and security level 9 are the highest values the loader lets through.
  sysdata::PLU_DATA_PRINT_RECORD record{};
  record.expiry[0] = 15;
  record.expiry[1] = 6;
  record.expiry[2] = 2026;
  record.barcodeFormat = 2;
  record.printerId = 2;
  record.labelFormat = 7;
  record.receiptLabelType = 1;
  record.requestDate1 = 1;
  record.requestDate2 = 0;
  record.weighingEnabled = 1;
  record.securityLevel = 9;
  sysdata::CopyText(record.description, description);
  return record;
}

TEST(SystemXmlRecordItemsTest, VouchersWrittenOnlyWithTheirSwitch)
{
  SYSTEM_DATA data;
  data.rows.vouchers[4] = Voucher("Ten off");
  EXPECT_EQ(Written(sysxml::WriteVouchers, data),
            R"(<Vouchers><Record Ref="4"><Description Val="Ten off"/><ReceiptLabel Type="2"/>)"
            R"(<ExpiryDate Day="31" Month="12" Year="2030"/><BarcodeFormat Ref="3"/><Printer ID="1"/>)"
            R"(<LabelFormat Ref="9"/></Record></Vouchers>)");
  // An empty set still writes the element; only the missing switch, as for the LK series here,
  // leaves it out.
  EXPECT_EQ(Written(sysxml::WriteVouchers, SYSTEM_DATA{}), "<Vouchers/>");
  EXPECT_EQ(Written(sysxml::WriteVouchers, data, gen::kP7000, kLKAction), "");
}

TEST(SystemXmlRecordItemsTest, VouchersLoadByNumberWithDefaults)
{
  SYSTEM_DATA data;
  // The old voucher has a label format and an expiry date that the new record does not mention. If
  // the loader merged the two, those values would remain; both being 0 afterwards shows that it
  // starts from an empty voucher.
  data.rows.vouchers[2] = Voucher("old");
  Load(data,
       Document(R"(<Vouchers><Record Ref="2"><Description Val="new"/></Record>)"
                R"(<Record><ExpiryDate/><ReceiptLabel Type="5"/></Record></Vouchers>)"),
       sysxml::LoadVouchers);
  ASSERT_EQ(data.rows.vouchers.size(), 2u);
  // Ref 2 read again replaces the whole voucher.
  EXPECT_STREQ(data.rows.vouchers[2].description, "new");
  EXPECT_EQ(data.rows.vouchers[2].labelFormat, 0);
  EXPECT_EQ(data.rows.vouchers[2].expiry[0], 0);
  // Without Ref: number 50; an ExpiryDate without attributes is 1 January of year 0.
  ASSERT_EQ(data.rows.vouchers.count(50), 1u);
  // A missing ExpiryDate and an empty one differ: voucher 2 has none and keeps a day of 0, while
  // this one has the element without attributes and gets day 1 and month 1. Receipt label type 5
  // is cut to 2.
  const sysdata::VOUCHER_STRUCT& voucher = data.rows.vouchers[50];
  EXPECT_EQ(voucher.expiry[0], 1);
  EXPECT_EQ(voucher.expiry[1], 1);
  EXPECT_EQ(voucher.expiry[2], 0);
  EXPECT_EQ(voucher.receiptLabelType, 2);

  SYSTEM_DATA round;
  round.rows.vouchers[1] = Voucher("One");
  round.rows.vouchers[50] = Voucher("Fifty");
  const SYSTEM_DATA back = RoundTrip(round, sysxml::WriteVouchers, sysxml::LoadVouchers);
  EXPECT_EQ(Described(sysdata::VoucherLayout(), back.rows.vouchers),
            Described(sysdata::VoucherLayout(), round.rows.vouchers));
}

TEST(SystemXmlRecordItemsTest, PluDataPrintFromNumberOneOrFromZero)
{
  SYSTEM_DATA data;
  // Number 0 is filled so that the two writers give different results: the plain one starts at
  // number 1 and writes a single record, the other writes both. Record 3 has to look the same from
  // either.
  data.rows.pluDataPrint[0] = PluDataPrint("zero");
  data.rows.pluDataPrint[3] = PluDataPrint("Print");
  const std::string three =
    R"(<Record Ref="3"><ExpiryDate Day="15" Month="6" Year="2026"/><BarcodeFormat Ref="2"/><Printer ID="2"/>)"
    R"(<LabelFormat Ref="7"/><ReceiptLabel Type="1"/><RequestDate1 Val="1"/><RequestDate2 Val="0"/>)"
    R"(<WeighingEnabled Val="1"/><SecurityLevel Val="9"/><Description Val="Print"/></Record>)";
  EXPECT_EQ(Written(sysxml::WritePluDataPrintRecords, data),
            "<PluDataPrintRecords>" + three + "</PluDataPrintRecords>");
  const std::string fromZero = Written(sysxml::WritePluDataPrintRecordsFromZero, data);
  EXPECT_EQ(Count(fromZero, "<Record "), 2u);
  EXPECT_NE(fromZero.find(R"(<PluDataPrintRecords><Record Ref="0">)"), std::string::npos);
  EXPECT_NE(fromZero.find(three), std::string::npos);
  // Before P6400 the converter has no PLU data print records.
  EXPECT_EQ(Written(sysxml::WritePluDataPrintRecords, data, gen::kP6200), "");
  EXPECT_EQ(Written(sysxml::WritePluDataPrintRecordsFromZero, data, gen::kP6200), "");
}

TEST(SystemXmlRecordItemsTest, PluDataPrintLoadByNumberWithBounds)
{
  SYSTEM_DATA data;
  // The first record has no Ref and the second has 40, which is cut to 10, the number a missing
  // Ref also gives. The security level of the first would be 9 after cutting, so the 0 found
  // afterwards shows that the second replaced it as a whole.
  Load(data,
       Document(R"(<PluDataPrintRecords><Record><SecurityLevel Val="12"/><RequestDate2 Val="3"/>)"
                R"(<Printer ID="3"/></Record><Record Ref="40"/></PluDataPrintRecords>)"),
       sysxml::LoadPluDataPrintRecords);
  // Both land on number 10, the later replacing the earlier.
  ASSERT_EQ(data.rows.pluDataPrint.size(), 1u);
  EXPECT_EQ(data.rows.pluDataPrint[10].securityLevel, 0);

  SYSTEM_DATA bounded;
  Load(bounded,
       Document(R"(<PluDataPrintRecords><Record Ref="1"><SecurityLevel Val="12"/><RequestDate2 Val="3"/>)"
                R"(<Printer ID="3"/><ReceiptLabel Type="9"/></Record></PluDataPrintRecords>)"),
       sysxml::LoadPluDataPrintRecords);
  // Each value is cut to its highest allowed one: security level 12 to 9, request date 3 to 1,
  // printer 3 to 2 and receipt label 9 to 2.
  const sysdata::PLU_DATA_PRINT_RECORD& record = bounded.rows.pluDataPrint[1];
  EXPECT_EQ(record.securityLevel, 9);
  EXPECT_EQ(record.requestDate2, 1);
  EXPECT_EQ(record.printerId, 2);
  EXPECT_EQ(record.receiptLabelType, 2);

  SYSTEM_DATA round;
  round.rows.pluDataPrint[1] = PluDataPrint("One");
  round.rows.pluDataPrint[10] = PluDataPrint("Ten");
  const SYSTEM_DATA back = RoundTrip(round, sysxml::WritePluDataPrintRecords, sysxml::LoadPluDataPrintRecords);
  EXPECT_EQ(Described(sysdata::PluDataPrintLayout(), back.rows.pluDataPrint),
            Described(sysdata::PluDataPrintLayout(), round.rows.pluDataPrint));
}

TEST(SystemXmlRecordItemsTest, ABrokenDocumentLeavesNoHalfReadRecord)
{
  // Enough passed-over elements that the parser meets the fault only after
  // the record has begun.
  std::string padding;
  // This makes 18,000 characters between the start of the second record and the fault. With too
  // little padding the parser could report the fault before the loader has begun that record, and
  // the case of interest would not arise.
  for (int i = 0; i < 3000; ++i)
    padding += "<Pad/>";
  struct Case {
    const char* element;
    Loader load;
    // Counts the entries of the one list or map the loader fills, so that the same check serves
    // for all the cases.
    std::function<std::size_t(const SYSTEM_DATA&)> held;
  };
  const Case cases[] = {
    {"Vouchers", sysxml::LoadVouchers, [](const SYSTEM_DATA& d) { return d.rows.vouchers.size(); }},
    {"PluDataPrintRecords", sysxml::LoadPluDataPrintRecords,
     [](const SYSTEM_DATA& d) { return d.rows.pluDataPrint.size(); }},
    {"PackRunStore", sysxml::LoadPackRunStore, [](const SYSTEM_DATA& d) { return d.rows.packRuns.size(); }},
    {"TotalsBatchReport", sysxml::LoadTotalsBatchReport,
     [](const SYSTEM_DATA& d) { return d.rows.totalsBatches.size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const std::string e = c.element;
    // The tag </Wrong> arrives while the second Record is still open, which makes the document not
    // well-formed. The first Record is complete, so it should already be filed when the fault is
    // met.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><" + e + R"(><Record Ref="1"/>)" +
                            R"(<Record Ref="2"><Description Val="half"/>)" + padding + "</Wrong></Root>\n";
    XmlSectionFamily family(gen::kP7000);
    SYSTEM_DATA data;
    // Tells a fault met while the loader was being run from one raised before the section was even
    // reached, which would also throw CXmlException.
    bool entered = false;
    EXPECT_THROW(ReadXml(family, xml,
                         [&] {
                           entered = true;
                           CSystemXmlContext context(family, gen::kP7000);
                           c.load(context, data);
                         }),
                 CXmlException);
    EXPECT_TRUE(entered);
    // The first record was whole; the second never arrives.
    const std::size_t whole = e == "PackRunStore" ? 2u : 1u;
    // The pack-run store holds two entries after one whole record, because the first record read
    // into an empty store brings its copy. Filing the half-read record as well would give one
    // entry more in each case.
    EXPECT_EQ(c.held(data), whole);
  }
}

// ---- Totals batch reports -----------------------------------------------------------------------

TEST(SystemXmlRecordItemsTest, TotalsBatchSecurityAndPairs)
{
  // A pair of -1 means that no total is expected, so that all nine pairs must be zero.
  struct Case {
    const char* children;
    BYTE security;
    int pair;
    BYTE type, report;
  };
  // A missing Security element leaves level 0, one without Level gives 1, and 12 is cut to 9. In
  // the last case Ref 12 becomes pair 8, type 9 becomes 4 and report 11 becomes 10.
  const Case cases[] = {
    {R"(<Description Val="Daily"/>)", 0, -1, 0, 0},
    {R"(<Security/>)", 1, -1, 0, 0},
    {R"(<Security Level="12"/>)", 9, -1, 0, 0},
    {R"(<Totals><Total Ref="2" Type="3" Report="10"/></Totals>)", 0, 2, 3, 10},
    {R"(<Totals><Total Type="4" Report="1"/></Totals>)", 0, 8, 4, 1},  // no Ref: the last pair
    {R"(<Totals><Total Ref="12" Type="9" Report="11"/></Totals>)", 0, 8, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    SYSTEM_DATA data;
    // Ref 9 is above the highest report number and is cut to 5, which the check on reportNumber
    // below relies on.
    Load(data, Document(std::string(R"(<TotalsBatchReport><Record Ref="9">)") + c.children +
                        "</Record></TotalsBatchReport>"),
         sysxml::LoadTotalsBatchReport);
    ASSERT_EQ(data.rows.totalsBatches.size(), 1u);
    const sysdata::TOTALS_BATCH_WITH_REF& report = data.rows.totalsBatches[0];
    EXPECT_EQ(report.reportNumber, 5);
    EXPECT_EQ(report.securityLevel, c.security);
    // The totals lie in one flat array, the type of pair p at 2p and its report at 2p + 1. Pair 2
    // with type 3 and report 10 is thus totals[4] = 3 and totals[5] = 10. The remaining pairs are
    // checked as well, so a value written to a wrong place is found.
    for (int pair = 0; pair < 9; ++pair) {
      EXPECT_EQ(report.totals[pair * 2], pair == c.pair ? c.type : 0) << pair;
      EXPECT_EQ(report.totals[pair * 2 + 1], pair == c.pair ? c.report : 0) << pair;
    }
  }
}

TEST(SystemXmlRecordItemsTest, TotalsBatchWriteAndRoundTrip)
{
  SYSTEM_DATA data;
  sysdata::TOTALS_BATCH_WITH_REF report{};
  report.reportNumber = 2;
  sysdata::CopyText(report.description, "Shift");
  report.securityLevel = 4;
  // Even places get the types 0 to 4 in turn, odd places the reports 1 to 9. Pair 5, for example,
  // gets type 5 % 5 = 0 and report 6. All lie within the bounds of 4 and 10 that the loader
  // applies, so they survive the round trip.
  for (BYTE i = 0; i < 18; ++i)
    report.totals[i] = static_cast<BYTE>(i % 2 == 0 ? i / 2 % 5 : i / 2 + 1);
  data.rows.totalsBatches = {report, report};
  // Number 2 stands before number 1, so a loader that sorted by number or inserted at Ref would
  // change the order and fail the comparison at the end.
  data.rows.totalsBatches[1].reportNumber = 1;
  const std::string written = Written(sysxml::WriteTotalsBatchReport, data);
  EXPECT_NE(written.find(R"(<TotalsBatchReport><Record Ref="2"><Description Val="Shift"/><Security Level="4"/>)"
                         R"(<Totals><Total Ref="0" Type="0" Report="1"/><Total Ref="1" Type="1" Report="2"/>)"),
            std::string::npos)
    << written;
  // Two reports with nine pairs each, zero types included. The space after the name keeps the
  // enclosing Totals and TotalsBatchReport elements out of the count.
  EXPECT_EQ(Count(written, "<Total "), 18u);
  EXPECT_EQ(Written(sysxml::WriteTotalsBatchReport, SYSTEM_DATA{}), "");
  EXPECT_EQ(Written(sysxml::WriteTotalsBatchReport, data, gen::kP7000, kLKAction), "");

  // Appended in reading order.
  const SYSTEM_DATA back = RoundTrip(data, sysxml::WriteTotalsBatchReport, sysxml::LoadTotalsBatchReport);
  EXPECT_EQ(Described(sysdata::TotalsBatchLayout(), back.rows.totalsBatches),
            Described(sysdata::TotalsBatchLayout(), data.rows.totalsBatches));
}

} // namespace
