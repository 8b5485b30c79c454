// Add label, barcode formats, tax rates, stored tares, currency rate,
// operators and discounts of the system section: what each writer leaves
// out, the defaults and bounds of each loader, where a loaded entry is
// stored, the barcode settings copy, and loaders ending on their item's end
// node.
#include "convert/systemxml/SystemXmlSetupItems.h"
#include "convert/framework/Conv.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "platform/settings/Profile.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace tztest;
using sysdata::ADD_LABEL;
using sysdata::BCODES_P5000;
using sysdata::CRATES_P6100;
using sysdata::DISCOUNT_TABLE;
using sysdata::OPERATOR_DETAILS;
using sysdata::SYSTEM_DATA;
using sysxml::CSystemXmlContext;

// Written, then loaded back into an empty holder.
SYSTEM_DATA RoundTrip(const Writer& write, const Loader& load, const SYSTEM_DATA& data)
{
  // Both steps share one P7000 family and context, so the form that is written is the form that is
  // read. The holder starts empty, so what comes back was carried by the XML or filled in by the
  // loader.
  XmlSectionFamily family(gen::kP7000);
  CSystemXmlContext context(family, gen::kP7000);
  const std::string xml = WriteXml(family, [&] { write(context, data); });
  SYSTEM_DATA back;
  ReadXml(family, xml, [&] { load(context, back); });
  return back;
}

// text into a fixed field, a text that fills it left without a terminator.
template <std::size_t N, class C>
void Fill(C (&field)[N], const std::string& text)
{
  // Zeroing first matters when a field is filled a second time with a shorter text: no byte of the
  // earlier one may stay behind. A text of N characters or more is cut to N and then has no
  // terminator, which the tests use on purpose.
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

// Stops at the first zero byte or after size bytes, so a field filled to its last byte is read
// without running past it. The callers pass sizeof because the array is only a pointer here.
template <class C>
std::string Text(const C* field, std::size_t size)
{
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, size));
}

// The Fields overloads turn a record into a tuple that can be compared by value. Texts count only
// up to their terminator, so bytes after it never make two records differ. A member that is not
// listed here escapes each test that compares through Fields, so a new member has to be added.
auto Fields(const ADD_LABEL& a)
{
  return std::tuple(a.barcodeEnabled, a.dates[0].offset, a.dates[0].type, a.dates[1].offset, a.dates[1].type,
                    a.formatNumber, a.salesMessages[0], a.salesMessages[1], Text(a.description, sizeof a.description));
}
auto Fields(const BCODES_P5000& b)
{
  return std::tuple(b.formatNumber, b.media, b.type, b.divider, b.decimalPlaces, Text(b.format, sizeof b.format));
}
auto Fields(const CRATES_P6100& r)
{
  return std::tuple(r.rateNumber, r.rate, r.decimalPlaces, r.currencySymbol, r.symbolPosition, r.separator);
}
auto Fields(const OPERATOR_DETAILS& o)
{
  return std::tuple(Text(o.name, sizeof o.name), Text(o.pin, sizeof o.pin), o.mode, o.logState, o.security);
}
auto Fields(const DISCOUNT_TABLE& d)
{
  return std::tuple(d.type, Text(d.text, sizeof d.text), d.value, d.security);
}
// Compares lists by length, order and content. The record overloads have to stand above this
// template: argument-dependent lookup does not search this unnamed namespace, so an overload
// declared further down would not be found.
template <class T>
auto Fields(const std::vector<T>& list)
{
  // The call inside decltype is never evaluated, so front() does no harm on an empty list.
  std::vector<decltype(Fields(list.front()))> out;
  for (const T& item : list)
    out.push_back(Fields(item));
  return out;
}

// Gives each numeric member a value other than zero, because the loader starts from a zeroed
// record: a member that was not carried over shows up as 0.
ADD_LABEL AddLabel(const std::string& description)
{
  ADD_LABEL label{};
  label.barcodeEnabled = 1;
  // The pairs are offset and then type, the reverse of the attribute order in the XML: {12, 1} is
  // written as Type 1, Offset 12.
  label.dates[0] = {12, 1};
  label.dates[1] = {5, 3};
  label.formatNumber = 14;
  label.salesMessages[0] = 3;
  label.salesMessages[1] = 20;
  Fill(label.description, description);
  return label;
}

// Type 2, divider 10 and 3 places all differ from what the loader puts in for missing attributes
// here (3, 0 and 0), so a round trip fails if one of them is not written or not read.
BCODES_P5000 Barcode(BYTE number, BYTE media, const std::string& format)
{
  BCODES_P5000 entry{};
  entry.formatNumber = number;
  entry.media = media;
  entry.type = 2;
  entry.divider = 10;
  entry.decimalPlaces = 3;
  Fill(entry.format, format);
  return entry;
}

// Starts from the default operator instead of a zeroed one, since the log state of a default
// operator is 1. Only name, PIN and security are set over it.
OPERATOR_DETAILS Operator(const std::string& name, const std::string& pin, BYTE security = 0)
{
  OPERATOR_DETAILS op = sysdata::DefaultOperator();
  Fill(op.name, name);
  Fill(op.pin, pin);
  op.security = security;
  return op;
}

DISCOUNT_TABLE Discount(BYTE type, const std::string& text, DWORD value, BYTE security)
{
  DISCOUNT_TABLE discount{};
  discount.type = type;
  Fill(discount.text, text);
  discount.value = value;
  discount.security = security;
  return discount;
}

// ---- Add label ------------------------------------------------------------------------------------

TEST(SystemXmlSetupItemsTest, AddLabelIsWrittenFromTheFirstRecordOnly)
{
  // With no record the writer puts out nothing at all, not even an empty element. The currency
  // rate behaves the same way, while the list items below write an empty element.
  EXPECT_EQ(Written(&sysxml::WriteAddLabel, SYSTEM_DATA{}), "");
  SYSTEM_DATA data;
  // The second record must leave no trace in the output. Ref of a date or sales message is its
  // position in the array.
  data.addLabels = {AddLabel("Extra"), AddLabel("Second")};
  EXPECT_EQ(Written(&sysxml::WriteAddLabel, data),
            "<AddLabel><BarcodeEnabled Val=\"1\"/>"
            "<Dates><Date Ref=\"0\" Type=\"1\" Offset=\"12\"/><Date Ref=\"1\" Type=\"3\" Offset=\"5\"/></Dates>"
            "<FormatNumber Ref=\"14\"/>"
            "<SalesMessages><SalesMessage Ref=\"0\" Val=\"3\"/><SalesMessage Ref=\"1\" Val=\"20\"/></SalesMessages>"
            "<Description Val=\"Extra\"/></AddLabel>");
}

TEST(SystemXmlSetupItemsTest, AddLabelStartsZeroedAndBecomesTheFirstRecord)
{
  struct Case {
    std::string xml;
    ADD_LABEL expected;
  };
  // Only the description is given, so every other member has to come out as zero: a missing child
  // is not the same as a child without its value, which takes a default.
  ADD_LABEL onlyDescription{};
  Fill(onlyDescription.description, "Only");
  // Expected from the second document: BarcodeEnabled 4 stops at 1 and Offset 100 at 23, and the
  // description of 230 characters is cut to 200. FormatNumber without Ref becomes 103. Sales
  // message Ref 7 goes to the last slot, 1, and gets 99 because it has no Val.
  ADD_LABEL bounded{};
  bounded.barcodeEnabled = 1;
  bounded.dates[0] = {0, 0};
  bounded.dates[1] = {23, 3};
  bounded.formatNumber = 103; // L
  bounded.salesMessages[1] = 99; // A
  Fill(bounded.description, std::string(200, 'd'));
  const Case cases[] = {
    {"<AddLabel><Description Val=\"Only\"/></AddLabel>", onlyDescription},
    {"<AddLabel><BarcodeEnabled Val=\"4\"/><Dates><Date Ref=\"1\" Type=\"3\" Offset=\"100\"/></Dates>"
     "<FormatNumber/><SalesMessages><SalesMessage Ref=\"7\"/></SalesMessages>"
     "<Description Val=\"" + std::string(230, 'd') + "\"/></AddLabel>",
     bounded},
  };
  // Each document is loaded twice. An empty holder gains one record; in a holder with two, the
  // first is replaced and the second kept. As "old" has values in every member, a loader that
  // wrote over the existing record instead of starting from zero would leave some of them behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    SYSTEM_DATA data;
    EXPECT_EQ(Loaded(&sysxml::LoadAddLabel, c.xml, data), "After");
    EXPECT_EQ(Fields(data.addLabels), Fields(std::vector<ADD_LABEL>{c.expected}));

    SYSTEM_DATA two;
    two.addLabels = {AddLabel("old"), AddLabel("kept")};
    Loaded(&sysxml::LoadAddLabel, c.xml, two);
    EXPECT_EQ(Fields(two.addLabels), Fields(std::vector<ADD_LABEL>{c.expected, AddLabel("kept")}));
  }
}

// ---- Barcode formats ------------------------------------------------------------------------------

TEST(SystemXmlSetupItemsTest, BarcodeFormatsWriteTheNumbersUpToB)
{
  // Here an empty list still writes its element, so a reader finds the item with no entries in it.
  EXPECT_EQ(Written(&sysxml::WriteBarcodeFormats, SYSTEM_DATA{}), "<BarcodeFormats/>");
  SYSTEM_DATA data;
  // The LK series' B is 11: entries 1..11 are looked at, each only with a number in 1..11.
  data.rows.barcodesP5000.resize(14);
  // Slots 0, 5 and 13 each break one condition: number 0, number 12 in a slot that is looked at,
  // and a slot above 11. The slots resize() added are zeroed, so their number 0 keeps them out as
  // well. Only 2 and 11 remain, 11 showing that the bound itself is included.
  data.rows.barcodesP5000[0] = Barcode(0, 0, "none");
  data.rows.barcodesP5000[2] = Barcode(2, 0, "22AAAAVPPPPPC");
  data.rows.barcodesP5000[5] = Barcode(12, 1, "numbered above B");
  data.rows.barcodesP5000[11] = Barcode(11, 2, "eleven");
  data.rows.barcodesP5000[13] = Barcode(13, 0, "above B");
  EXPECT_EQ(Written(&sysxml::WriteBarcodeFormats, data, gen::kP7000, kLKAction),
            "<BarcodeFormats>"
            "<BarcodeFormat Ref=\"2\" Media=\"0\" Type=\"2\" Divider=\"10\" Places=\"3\" Val=\"22AAAAVPPPPPC\"/>"
            "<BarcodeFormat Ref=\"11\" Media=\"2\" Type=\"2\" Divider=\"10\" Places=\"3\" Val=\"eleven\"/>"
            "</BarcodeFormats>");
}

TEST(SystemXmlSetupItemsTest, BarcodeFormatLoadBoundsAndStoresAtItsNumber)
{
  SYSTEM_DATA data;
  // Three entries exist before the load. Slot 1 is overwritten by the entry without Ref, slot 2 is
  // not named and must stay, and Ref 4 makes the list grow to five with a zeroed slot 3 in the
  // gap. Ref 33 is above 32 and is dropped, not moved to the bound as other loaders do with their
  // references.
  data.rows.barcodesP5000 = {BCODES_P5000{}, Barcode(1, 0, "one"), Barcode(2, 0, "two")};
  // B is 32, T 15.
  EXPECT_EQ(Loaded(&sysxml::LoadBarcodeFormats,
                   "<BarcodeFormats><BarcodeFormat Ref=\"33\" Val=\"ignored\"/>"
                   "<BarcodeFormat Val=\"defaults\"/>"
                   "<BarcodeFormat Ref=\"4\" Media=\"9\" Type=\"40\" Divider=\"7\" Places=\"2\" Val=\"" +
                     std::string(600, '9') + "\"/></BarcodeFormats>",
                   data),
            "After");
  // An entry without attributes other than Val goes to number 1 with type 3. Media, divider and
  // places stay 0; the places depend on the weight units, which the next test varies.
  BCODES_P5000 defaults{};
  defaults.formatNumber = 1;
  defaults.type = 3;
  Fill(defaults.format, "defaults");
  // Media 9 stops at 3 and type 40 at 14, one below T. Divider 7 and places 2 are in range and
  // pass unchanged.
  BCODES_P5000 bounded{};
  bounded.formatNumber = 4;
  bounded.media = 3;
  bounded.type = 14;
  bounded.divider = 7;
  bounded.decimalPlaces = 2;
  Fill(bounded.format, std::string(511, '9')); // the field's room
  EXPECT_EQ(Fields(data.rows.barcodesP5000),
            Fields(std::vector<BCODES_P5000>{BCODES_P5000{}, defaults, Barcode(2, 0, "two"), BCODES_P5000{}, bounded}));
}

TEST(SystemXmlSetupItemsTest, BarcodeFormatPlacesDefaultFollowsTheDirectionAndWeightUnits)
{
  // With downgrade 0 the default follows the weight units: 0 gives 0 places, 1 gives 3, and both 2
  // and 3 give 2. With downgrade 1 the units have no say, so units 1 give 0 places, not 3.
  struct Case {
    int downgrade;
    DWORD weightUnits;
    BYTE places;
  };
  const Case cases[] = {
    {0, 0, 0}, {0, 1, 3}, {0, 2, 2}, {0, 3, 2}, {1, 1, 0}, // a file of the object's own generation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.downgrade << " " << c.weightUnits);
    XmlSectionFamily family(gen::kP7000);
    family.PostInitialise(gen::kP7000, c.weightUnits, 0);
    family.SetDowngrade(c.downgrade);
    SYSTEM_DATA data;
    Read(family, "<BarcodeFormats><BarcodeFormat Ref=\"1\"/></BarcodeFormats><After/>",
         [&](CSystemXmlContext& context) { sysxml::LoadBarcodeFormats(context, data); });
    // Ref 1 makes a list of two, slot 0 being unused. This has to be an ASSERT, since the next
    // line indexes slot 1.
    ASSERT_EQ(data.rows.barcodesP5000.size(), 2u);
    EXPECT_EQ(data.rows.barcodesP5000[1].decimalPlaces, c.places);
  }
}

TEST(SystemXmlSetupItemsTest, LabelMediaFormatsAreCopiedToTheSettingsOfTheConvertersScaleFamily)
{
  // The checks below expect some settings to be empty, so entries left by an earlier test have to
  // go first.
  tztest::ClearAllSettings();
  const std::string xml = "<BarcodeFormats><BarcodeFormat Ref=\"4\" Media=\"0\" Type=\"2\" Val=\"21AAAA\"/>"
                          "<BarcodeFormat Ref=\"5\" Media=\"1\" Type=\"2\" Val=\"21BBBB\"/></BarcodeFormats>";
  // Without a converter there is no scale family to keep them for.
  SYSTEM_DATA alone;
  // The family made for this load has no owner. The formats are still stored in the holder, six
  // slots for a highest Ref of 5, but nothing reaches the settings.
  Loaded(&sysxml::LoadBarcodeFormats, xml, alone, gen::kP7000, kLKAction);
  EXPECT_EQ(GetProfileString("LK Barcode Formats", "Barcode 4", ""), "");
  EXPECT_EQ(alone.rows.barcodesP5000.size(), 6u);

  // The family is given a plain pointer to the converter. The converter is declared first and so
  // is destroyed after the family.
  std::unique_ptr<CConv_00001> converter = CreateConverter(gen::kP7000);
  ASSERT_TRUE(converter);
  // The converter gets the same action as the family below, which ties the settings section to the
  // LK series.
  converter->Initialise(gen::kP7000, 0, kLKAction, 0, CConv_00001::kAllDataKinds);
  XmlSectionFamily family(gen::kP7000, kLKAction);
  family.SetOwner(converter.get());
  SYSTEM_DATA data;
  Read(family, xml + "<After/>", [&](CSystemXmlContext& context) { sysxml::LoadBarcodeFormats(context, data); });
  // The setting is the type digit followed by the format text: type 2 and "21AAAA" make "221AAAA".
  EXPECT_EQ(GetProfileString("LK Barcode Formats", "Barcode 4", ""), "221AAAA");
  EXPECT_EQ(GetProfileString("LK Barcode Formats", "Barcode 5", ""), "") << "only label media";
  // Copying to the settings is an addition only: the holder ends up the same with and without a
  // converter.
  EXPECT_EQ(Fields(data.rows.barcodesP5000), Fields(alone.rows.barcodesP5000));
}

// ---- Tax rates, stored tares ----------------------------------------------------------------------

TEST(SystemXmlSetupItemsTest, TaxRatesAndTaresWriteUpToTheirHighestReference)
{
  SYSTEM_DATA data;
  // Five rates are held but only references 0 to 3 are written, so 600 is missing from the output.
  // A rate of 0 is written, unlike a tare of 0, and 4294967295 shows that rates are unsigned.
  data.taxRates = {0, 1750, 4294967295u, 500, 600}; // the LK series' highest is 3
  data.storedTares = {0, 25, 0, -1, 9}; // 0 is no tare
  EXPECT_EQ(Written(&sysxml::WriteTaxRates, data, gen::kP7000, kLKAction),
            "<TaxRates><TaxRate Ref=\"0\" Val=\"0\"/><TaxRate Ref=\"1\" Val=\"1750\"/>"
            "<TaxRate Ref=\"2\" Val=\"4294967295\"/><TaxRate Ref=\"3\" Val=\"500\"/></TaxRates>");
  EXPECT_EQ(Written(&sysxml::WriteStoredTares, data),
            "<StoredTares><StoredTare Ref=\"1\" Val=\"25\"/><StoredTare Ref=\"3\" Val=\"-1\"/>"
            "<StoredTare Ref=\"4\" Val=\"9\"/></StoredTares>");
  EXPECT_EQ(Written(&sysxml::WriteTaxRates, SYSTEM_DATA{}), "<TaxRates/>");
  EXPECT_EQ(Written(&sysxml::WriteStoredTares, SYSTEM_DATA{}), "<StoredTares/>");
}

TEST(SystemXmlSetupItemsTest, TaxRatesAndTaresLoadAtTheirBoundedReference)
{
  SYSTEM_DATA data;
  // Of the two rates held, slot 0 is replaced by the entry without Ref and slot 1 keeps its 7. Ref
  // 40 is moved to 9, the highest, so the list grows to ten. Ref 3 comes after it without Val and
  // stores 0 without shortening the list.
  data.taxRates = {7, 7};
  Loaded(&sysxml::LoadTaxRates,
         "<TaxRates><TaxRate Val=\"12\"/><TaxRate Ref=\"40\" Val=\"4294967295\"/><TaxRate Ref=\"3\"/></TaxRates>",
         data);
  EXPECT_EQ(data.taxRates, (std::vector<DWORD>{12, 7, 0, 0, 0, 0, 0, 0, 0, 4294967295u}));

  // A negative tare is kept, as the writers write it; beyond 32 bits a
  // tare comes to the nearer bound.
  data.storedTares = {};
  Loaded(&sysxml::LoadStoredTares,
         "<StoredTares><StoredTare Ref=\"2\" Val=\"-5\"/><StoredTare Ref=\"99\" Val=\"3000000000\"/>"
         "<StoredTare Val=\"8\"/><StoredTare Ref=\"5\" Val=\"-3000000000\"/></StoredTares>",
         data);
  // Ref 99 is moved to the highest slot, 39, which makes the list forty long. The entry without
  // Ref goes to slot 0, and slots nobody named hold 0, which means no tare.
  std::vector<LONG> tares(40, 0);
  tares[0] = 8;
  tares[2] = -5;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
  // cannot be spelled as one negated literal of that type.
  tares[5] = -2147483647 - 1;
  tares[39] = 2147483647;
  EXPECT_EQ(data.storedTares, tares);
}

TEST(SystemXmlSetupItemsTest, StoredTaresComeBackAsWritten)
{
  SYSTEM_DATA data;
  // The zeros at 0 and 2 are not written and come back only because the loader fills gaps with 0.
  // The last tare must not be 0, or the list would come back shorter.
  data.storedTares = {0, 25, 0, -1, 9, -2147483647 - 1, 2147483647};
  EXPECT_EQ(RoundTrip(&sysxml::WriteStoredTares, &sysxml::LoadStoredTares, data).storedTares, data.storedTares);
}

// ---- Currency rate --------------------------------------------------------------------------------

TEST(SystemXmlSetupItemsTest, CurrencyRateIsTheFirstRecordBothWays)
{
  EXPECT_EQ(Written(&sysxml::WriteCurrencyRates, SYSTEM_DATA{}), "");
  SYSTEM_DATA data;
  // The braces hold number, rate, places, symbol, position and separator in that order, so 15000
  // is the Val of the written element. The second record must not be written.
  data.rows.currencyRatesP6100 = {CRATES_P6100{0, 15000, 2, 4, 1, 1}, CRATES_P6100{1, 9, 9, 9, 9, 0}};
  EXPECT_EQ(Written(&sysxml::WriteCurrencyRates, data),
            "<CurrencyRates><CurrencyRate Ref=\"0\" Places=\"2\" CurrencySymbol=\"4\" Position=\"1\" Separator=\"1\" "
            "Val=\"15000\"/></CurrencyRates>");

  // Ref 3 is not used as a place: the rate goes to the first record with number 0. Missing
  // attributes give rate 100, symbol 0 and position 2, while Places 12 stops at 10 and Separator 3
  // at 1. The second record stays untouched.
  Loaded(&sysxml::LoadCurrencyRates, "<CurrencyRates><CurrencyRate Ref=\"3\" Places=\"12\" Separator=\"3\"/></CurrencyRates>",
         data);
  EXPECT_EQ(Fields(data.rows.currencyRatesP6100),
            Fields(std::vector<CRATES_P6100>{{0, 100, 10, 0, 2, 1}, {1, 9, 9, 9, 9, 0}}));

  // Tells defaults from lower bounds: a Val of 0 is raised to 1, not replaced by the default 100,
  // and a Position given as 0 stays 0 although a missing one becomes 2.
  SYSTEM_DATA empty;
  Loaded(&sysxml::LoadCurrencyRates, "<CurrencyRates><CurrencyRate Val=\"0\" Position=\"0\"/></CurrencyRates>", empty);
  EXPECT_EQ(Fields(empty.rows.currencyRatesP6100), Fields(std::vector<CRATES_P6100>{{0, 1, 0, 0, 0, 0}}));
}

// ---- Operators ------------------------------------------------------------------------------------

TEST(SystemXmlSetupItemsTest, IsOperatorDefault)
{
  // Each variant differs from the default operator in one member, so a comparison that leaves that
  // member out fails exactly one case. The zeroed operator is not a default either, because its
  // log state is 0.
  OPERATOR_DETAILS modeOne = sysdata::DefaultOperator();
  modeOne.mode = 1;
  OPERATOR_DETAILS loggedOff = sysdata::DefaultOperator();
  loggedOff.logState = 0;
  OPERATOR_DETAILS zeroed{};
  struct Case {
    const OPERATOR_DETAILS* op;
    bool isDefault;
  };
  // The cases hold pointers, so the operators have to be named objects that live until the loop
  // has ended.
  const OPERATOR_DETAILS plain = sysdata::DefaultOperator();
  const OPERATOR_DETAILS named = Operator("Ann", "");
  const OPERATOR_DETAILS pinned = Operator("", "1234");
  const OPERATOR_DETAILS secure = Operator("", "", 2);
  const Case cases[] = {
    {nullptr, true}, {&plain, true},     {&named, false},  {&pinned, false},
    {&secure, false}, {&modeOne, false}, {&loggedOff, false}, {&zeroed, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sysxml::IsOperatorDefault(cases[i].op), cases[i].isDefault);
  }
}

TEST(SystemXmlSetupItemsTest, OperatorsWriteTheOnesThatAreNotDefault)
{
  SYSTEM_DATA data;
  // The default operator in slot 1 is skipped without renumbering, so the numbers go from 0 to 2.
  // Security 1 alone is enough for the last one to be written.
  data.operators = {Operator("Ann", "1234", 3), sysdata::DefaultOperator(), Operator("", "", 1)};
  // A PIN field without its terminator goes out with 8 characters.
  Fill(data.operators[2].pin, "123456789");
  // Slots 3 to 29 get an operator that would be written anywhere, so only the limit on the number
  // can keep 21 and above out.
  data.operators.resize(30, Operator("Beyond O", ""));
  EXPECT_EQ(Written(&sysxml::WriteOperatorDetails, SYSTEM_DATA{}), "<OperatorDetails/>");
  // The text is compared up to number 3, the first of the filler operators; the checks further
  // down look only at the two numbers around the limit.
  const std::string written = Written(&sysxml::WriteOperatorDetails, data, gen::kP7000, kLKAction);
  EXPECT_EQ(written.substr(0, written.find("<Operator Number=\"3\"")),
            "<OperatorDetails>"
            "<Operator Number=\"0\" Mode=\"0\" LogState=\"1\" Security=\"3\" Name=\"Ann\" PIN=\"1234\"/>"
            "<Operator Number=\"2\" Mode=\"0\" LogState=\"1\" Security=\"1\" Name=\"\" PIN=\"12345678\"/>");
  // The LK series' O is 21: numbers 0..20.
  EXPECT_NE(written.find("<Operator Number=\"20\""), std::string::npos);
  EXPECT_EQ(written.find("<Operator Number=\"21\""), std::string::npos);
}

TEST(SystemXmlSetupItemsTest, OperatorsLoadAsNewRecordsAtTheirNumber)
{
  SYSTEM_DATA data;
  // The old PIN must not survive: the first element has no PIN, and operator 0 is expected with an
  // empty one, so a record is built anew and not merged into the one held.
  data.operators = {Operator("Old", "1")};
  Loaded(&sysxml::LoadOperatorDetails,
         "<OperatorDetails><Operator Name=\"First\"/>"
         "<Operator Number=\"3\" Mode=\"4\" LogState=\"7\" Security=\"12\" Name=\"ABCDEFGHIJKLMNOPQRS\" PIN=\"123456789\"/>"
         "<Operator Number=\"250\" PIN=\"9\"/></OperatorDetails>",
         data, gen::kP7000, kLKAction);
  // The name of 19 letters is cut to 16, the PIN of 9 digits to 8, and security 12 stops at 9.
  // Mode 4 and log state 7 stop at 1 and 2.
  OPERATOR_DETAILS bounded = Operator("ABCDEFGHIJKLMNOP", "12345678", 9);
  bounded.mode = 1;
  bounded.logState = 2;
  // Number 250 is moved to 20, so there are 21 operators. The gaps must be default operators and
  // not zeroed ones: a zeroed operator does not count as default, so the writer would put it out.
  std::vector<OPERATOR_DETAILS> expected(21, sysdata::DefaultOperator());
  expected[0] = Operator("First", "");
  expected[3] = bounded;
  expected[20] = Operator("", "9"); // O - 1
  EXPECT_EQ(Fields(data.operators), Fields(expected));
}

// ---- Discounts ------------------------------------------------------------------------------------

TEST(SystemXmlSetupItemsTest, DiscountsWriteTheTypedOnesBelowTheCount)
{
  SYSTEM_DATA data;
  // The middle record has text, value and security but type 0, and that alone keeps it out.
  data.discounts = {Discount(1, "Staff", 10, 2), Discount(0, "untyped", 5, 1), Discount(2, "Fixed", 2147483647u, 9)};
  // Slots 3 to 11 are all typed, so 10 and 11 can be missing from the output only because of the
  // count.
  data.discounts.resize(12, Discount(1, "beyond", 1, 1)); // the LK series has 10
  const std::string written = Written(&sysxml::WriteDiscountRecords, data, gen::kP7000, kLKAction);
  EXPECT_EQ(written.substr(0, written.find("<Record Ref=\"3\"")),
            "<DiscountRecords>"
            "<Record Ref=\"0\" Type=\"1\" Text=\"Staff\" Val=\"10\" Security=\"2\"/>"
            "<Record Ref=\"2\" Type=\"2\" Text=\"Fixed\" Val=\"2147483647\" Security=\"9\"/>");
  EXPECT_NE(written.find("<Record Ref=\"9\""), std::string::npos);
  EXPECT_EQ(written.find("<Record Ref=\"10\""), std::string::npos);
  EXPECT_EQ(Written(&sysxml::WriteDiscountRecords, SYSTEM_DATA{}), "<DiscountRecords/>");
}

TEST(SystemXmlSetupItemsTest, DiscountsLoadAtTheirBoundedReference)
{
  SYSTEM_DATA data;
  // The element Other names Ref 1 and must be passed over, so "b" in slot 1 stays. The record
  // without Ref replaces "a" in slot 0.
  data.discounts = {Discount(1, "a", 1, 1), Discount(1, "b", 2, 2)};
  Loaded(&sysxml::LoadDiscountRecords,
         "<DiscountRecords><Record Type=\"1\"/>"
         "<Record Ref=\"30\" Type=\"5\" Text=\"ABCDEFGHIJKLMNOPQRS\" Val=\"3000000000\" Security=\"10\"/>"
         "<Other Ref=\"1\"/></DiscountRecords>",
         data);
  // Ref 30 is moved to 20, which gives 21 records, with zeroed ones in the gaps. Security is 1
  // when missing; the other missing values are empty or 0. In the last record type 5 stops at 2,
  // value 3000000000 at 2147483647 and security 10 at 9.
  std::vector<DISCOUNT_TABLE> expected(21, DISCOUNT_TABLE{});
  expected[0] = Discount(1, "", 0, 1);
  expected[1] = Discount(1, "b", 2, 2);
  expected[20] = Discount(2, "ABCDEFGHIJKLMNOP", 2147483647u, 9);
  EXPECT_EQ(Fields(data.discounts), Fields(expected));
}

// ---- Every item -----------------------------------------------------------------------------------

TEST(SystemXmlSetupItemsTest, RoundTrip)
{
  // Each list ends with an entry its writer puts out, because a loaded list reaches only as far as
  // its highest reference. Entries that are left out, such as the default operator or the untyped
  // discount, lie in between and have to be restored by the loader's filling of gaps.
  SYSTEM_DATA data;
  // The characters & and < have to be escaped in an attribute, so this text also checks that they
  // are escaped and restored.
  data.addLabels = {AddLabel("Add & <label>")};
  data.rows.barcodesP5000 = {BCODES_P5000{}, Barcode(1, 1, "21AAAA"), BCODES_P5000{}, Barcode(3, 3, "F3")};
  data.taxRates = {0, 1750, 2000};
  data.storedTares = {0, 25, 0, 2147483647};
  data.rows.currencyRatesP6100 = {CRATES_P6100{0, 15000, 2, 4, 1, 1}};
  data.operators = {Operator("Ann", "1234", 3), sysdata::DefaultOperator(), Operator("Bob", "87654321", 9)};
  data.discounts = {Discount(1, "Staff", 10, 2), DISCOUNT_TABLE{}, Discount(2, "Fixed", 2147483647u, 0)};

  EXPECT_EQ(Fields(RoundTrip(&sysxml::WriteAddLabel, &sysxml::LoadAddLabel, data).addLabels), Fields(data.addLabels));
  EXPECT_EQ(Fields(RoundTrip(&sysxml::WriteBarcodeFormats, &sysxml::LoadBarcodeFormats, data).rows.barcodesP5000),
            Fields(data.rows.barcodesP5000));
  EXPECT_EQ(RoundTrip(&sysxml::WriteTaxRates, &sysxml::LoadTaxRates, data).taxRates, data.taxRates);
  EXPECT_EQ(RoundTrip(&sysxml::WriteStoredTares, &sysxml::LoadStoredTares, data).storedTares, data.storedTares);
  EXPECT_EQ(Fields(RoundTrip(&sysxml::WriteCurrencyRates, &sysxml::LoadCurrencyRates, data).rows.currencyRatesP6100),
            Fields(data.rows.currencyRatesP6100));
  EXPECT_EQ(Fields(RoundTrip(&sysxml::WriteOperatorDetails, &sysxml::LoadOperatorDetails, data).operators),
            Fields(data.operators));
  EXPECT_EQ(Fields(RoundTrip(&sysxml::WriteDiscountRecords, &sysxml::LoadDiscountRecords, data).discounts),
            Fields(data.discounts));
}

TEST(SystemXmlSetupItemsTest, LoadersEndOnTheirItemsEndNode)
{
  struct Case {
    Loader load;
    const char* xml;
  };
  // Covers empty items, empty children and entries without attributes. The barcode format with Ref
  // 200 is dropped, but its unknown child X must still be read past, or the loader would stop too
  // early.
  const Case cases[] = {
    {&sysxml::LoadAddLabel, "<AddLabel/>"},
    {&sysxml::LoadAddLabel, "<AddLabel><Dates/><SalesMessages/><Description Val=\"d\"/></AddLabel>"},
    {&sysxml::LoadBarcodeFormats, "<BarcodeFormats/>"},
    {&sysxml::LoadBarcodeFormats, "<BarcodeFormats><BarcodeFormat Ref=\"200\"><X/></BarcodeFormat></BarcodeFormats>"},
    {&sysxml::LoadTaxRates, "<TaxRates/>"},
    {&sysxml::LoadStoredTares, "<StoredTares><StoredTare/></StoredTares>"},
    {&sysxml::LoadCurrencyRates, "<CurrencyRates/>"},
    {&sysxml::LoadOperatorDetails, "<OperatorDetails/>"},
    {&sysxml::LoadDiscountRecords, "<DiscountRecords><Record/></DiscountRecords>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    SYSTEM_DATA data;
    // The name is that of the element the reader reaches afterwards. A loader that stopped short
    // or read too far would make the next item of the section go wrong.
    EXPECT_EQ(Loaded(c.load, c.xml, data), "After");
  }
}

} // namespace
