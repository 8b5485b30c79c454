// The system set-up of the XML generations: the children each form writes
// and in what order, the loader's defaults and bounds (named limits too), the
// settings a newer object gives their initial values when it reads an older
// form, the whole convert-up chain, the host record by generation and byte
// order, and the twelve settings to and from the P6400 block.
#include "convert/systemxml/SystemXmlSetup.h"

#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/RecordLayout.h"
#include "platform/xml/XmlException.h"
#include "tests/convert/systemxml/SystemXmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tztest;
using sysdata::SYSTEM_DATA;
using sysdata::XML_SYSTEM_SETUP;
using sysxml::CSystemXmlContext;

// A set-up whose every setting differs from its default and initial value.
XML_SYSTEM_SETUP Sample()
{
  // The zeros are deliberate: two periods, product totals and product locked in prepack default to
  // 1, so 0 is the value that differs. A new setting needs a value here that is neither its
  // default nor its initial one, or the tests cannot see it being lost.
  XML_SYSTEM_SETUP s{};
  s.accountEntry = 1;
  s.twoPeriods = 0;
  s.cashingUp = 2;
  s.detailCash = 1;
  s.productTotals = 0;
  s.packRunTotals = 1;
  s.hideValues = 1;
  s.receiptTotalWeightPrinting = 1;
  s.lastSubtotalDisplay = 1;
  s.productLockedInPrepack = 0;
  s.securityLogLevel = 4;
  s.subtotalReceipts = 2;
  s.customerNumbers = 1;
  s.autoLogOffTimeout = 30;
  s.promoLabelFormat = 77;
  s.promoBarcodeFormat = 5;
  s.pluTransInterlock = 1;
  s.maxManualTare = 99950;
  return s;
}

bool Same(const XML_SYSTEM_SETUP& a, const XML_SYSTEM_SETUP& b)
{
  // Compares the bytes of the whole structure, so a new setting is covered without a change here.
  // Any padding would count as well.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The set-up as an object of the generation holds it.
XML_SYSTEM_SETUP HeldBy(XML_SYSTEM_SETUP setup, int generation)
{
  // Works on a copy of the set-up. What the generation does not hold loses the sample's value; the
  // tests then put in what they expect for the settings a newer generation adds.
  reclayout::KeepHeldValues(sysxml::XmlSystemSetupLayout(), setup, generation);
  return setup;
}

// The SystemSetup element of a written document, without indentation.
std::string SetupElement(const std::string& document)
{
  const std::size_t from = document.find("<SystemSetup");
  const std::string end = "</SystemSetup>";
  const std::size_t to = document.find(end);
  // A document without the element gives an empty string, so the comparison in the test fails
  // instead of substr() throwing.
  if (from == std::string::npos || to == std::string::npos)
    return {};
  std::string out;
  // Line breaks go, and so do spaces that follow a '>' or another space, which is where
  // indentation stands. The single space between two attributes follows a quote and stays. The
  // empty() test comes first because back() must not be called on an empty string.
  for (const char c : document.substr(from, to + end.size() - from))
    if (c != '\n' && !(c == ' ' && !out.empty() && (out.back() == '>' || out.back() == ' ')))
      out += c;
  return out;
}

std::string Written(int object, int form, const XML_SYSTEM_SETUP& setup)
{
  // The object is the generation doing the writing, the form is the one being written. They differ
  // when a newer object writes for an older generation.
  XmlSectionFamily family(object);
  SYSTEM_DATA data;
  data.xml.setup = setup;
  return SetupElement(WriteXml(family, [&] {
    CSystemXmlContext context(family, form);
    sysxml::WriteSystemSetup(context, data);
  }));
}

// Loads inner (the SystemSetup element) into data as an object of the
// generation reading the form; returns the element the reader stands on
// after the caller's step.
std::string Load(SYSTEM_DATA& data, int object, int form, const std::string& inner, int action = 0)
{
  // The Next element is put behind the set-up so that the returned name shows where the loader
  // stopped: "Next" means that it consumed its element and no more.
  XmlSectionFamily family(object, action);
  return Read(
    family, inner + "<Next/>", [&](CSystemXmlContext& context) { sysxml::LoadSystemSetup(context, data); }, form);
}

TEST(SystemXmlSetupTest, TableIsSoundAndSizesTheHostRecordByGeneration)
{
  const reclayout::Layout& layout = sysxml::XmlSystemSetupLayout();
  EXPECT_TRUE(reclayout::CheckLayout(layout).empty());
  struct Case {
    int generation;
    std::size_t size;
    WORD cvn;
  };
  // The sizes follow from the settings: 12 of one byte each, then the log-off timeout makes 13,
  // three promotion and interlock settings 16, hide values 17, and the four-byte tare 21. The
  // version number changes only with the record, which is why P7500 to P7600 still give 7400.
  const Case cases[] = {{gen::kP7000, 12, 6400}, {gen::kP7100, 12, 6400}, {gen::kP7200, 13, 7200},
                        {gen::kP7300, 16, 7300}, {gen::kP7400, 17, 7400}, {gen::kP7500, 17, 7400},
                        {gen::kP7501, 17, 7400}, {gen::kP7600, 17, 7400}, {gen::kP7700, 21, 7700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    EXPECT_EQ(reclayout::RecordSize(layout, c.generation), c.size);
    EXPECT_EQ(reclayout::RecordCVN(layout, c.generation), c.cvn);
    // The record actually built has to agree with the size that the table gives.
    EXPECT_EQ(sysxml::SystemSetupHostRecord(Sample(), c.generation, 'N').size(), c.size);
  }
}

TEST(SystemXmlSetupTest, WritesTheChildrenOfEachFormInOrder)
{
  // In the XML the promotion barcode format comes before the label format. The host record has
  // them the other way round, so the order cannot be taken from one for the other.
  EXPECT_EQ(Written(gen::kP7700, gen::kP7700, Sample()),
            "<SystemSetup><AccountEntry Type=\"1\"/>"
            "<ReportConfig TwoPeriods=\"0\" CashingUp=\"2\" DetailCash=\"1\" ProductTotals=\"0\" PackRunTotals=\"1\""
            " HideValues=\"1\"/>"
            "<ReceiptTotalWeightPrinting Val=\"1\"/><LastSubtotalDisplay Val=\"1\"/><ProductLockedInPrepack Val=\"0\"/>"
            "<SecurityLogLevel Val=\"4\"/><SubtotalReceipts Type=\"2\"/><CustomerNumbers Type=\"1\"/>"
            "<AutoLogOffTimeout Val=\"30\"/><PromoBarcodeFormat Val=\"5\"/><PromoLabelFormat Val=\"77\"/>"
            "<PluTransInterlock Val=\"1\"/><MaxManualTare Val=\"99950\"/></SystemSetup>");

  // Twelve settings in eight elements, as ReportConfig carries five of them. The closing tag is
  // left off so that the later forms can be built by appending.
  const std::string twelve =
    "<SystemSetup><AccountEntry Type=\"1\"/>"
    "<ReportConfig TwoPeriods=\"0\" CashingUp=\"2\" DetailCash=\"1\" ProductTotals=\"0\" PackRunTotals=\"1\"/>"
    "<ReceiptTotalWeightPrinting Val=\"1\"/><LastSubtotalDisplay Val=\"1\"/><ProductLockedInPrepack Val=\"0\"/>"
    "<SecurityLogLevel Val=\"4\"/><SubtotalReceipts Type=\"2\"/><CustomerNumbers Type=\"1\"/>";
  const std::string p7200 = twelve + "<AutoLogOffTimeout Val=\"30\"/>";
  const std::string p7300 =
    p7200 + "<PromoBarcodeFormat Val=\"5\"/><PromoLabelFormat Val=\"77\"/><PluTransInterlock Val=\"1\"/>";
  // P7400 adds no element but an attribute inside ReportConfig, so the text is changed in the
  // middle instead of at the end. The 19 is the length of the part replaced, PackRunTotals=\"1\"/>
  // without the escapes.
  std::string p7400 = p7300;
  p7400.replace(p7400.find("PackRunTotals=\"1\"/>"), 19, "PackRunTotals=\"1\" HideValues=\"1\"/>");
  const std::string end = "</SystemSetup>";
  // Each object writing its own form and the one before it.
  struct Case {
    int object;
    int form;
    std::string expected;
  };
  // Where object and form differ, the newer object holds settings the older form has no place for,
  // and they must not appear. The P7200 object, for example, has a timeout of 30 but writes none
  // in the P7000 form.
  const Case cases[] = {
    {gen::kP7000, gen::kP7000, twelve + end}, {gen::kP7200, gen::kP7000, twelve + end},
    {gen::kP7200, gen::kP7200, p7200 + end},  {gen::kP7300, gen::kP7200, p7200 + end},
    {gen::kP7300, gen::kP7300, p7300 + end},  {gen::kP7400, gen::kP7300, p7300 + end},
    {gen::kP7400, gen::kP7400, p7400 + end},  {gen::kP7500, gen::kP7400, p7400 + end},
    {gen::kP7700, gen::kP7501, p7400 + end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.object) + " writing " + std::to_string(c.form));
    EXPECT_EQ(Written(c.object, c.form, Sample()), c.expected);
  }
}

TEST(SystemXmlSetupTest, ChildrenWithoutValuesTakeTheDefaultsAndMissingChildrenKeepTheSettings)
{
  SYSTEM_DATA data;
  // Starting from the sample shows both halves of the rule: a missing child leaves the sample's
  // value in place, and an empty child has to change it to the default.
  data.xml.setup = Sample();
  // No child at all: nothing changes.
  EXPECT_EQ(Load(data, gen::kP7700, gen::kP7700, "<SystemSetup/>"), "Next");
  EXPECT_TRUE(Same(data.xml.setup, Sample()));

  EXPECT_EQ(Load(data, gen::kP7700, gen::kP7700,
                 "<SystemSetup><AccountEntry/><ReportConfig/><ReceiptTotalWeightPrinting/><LastSubtotalDisplay/>"
                 "<ProductLockedInPrepack/><SecurityLogLevel/><SubtotalReceipts/><CustomerNumbers/>"
                 "<AutoLogOffTimeout/><PromoBarcodeFormat/><PromoLabelFormat/><PluTransInterlock/>"
                 "<MaxManualTare/></SystemSetup>"),
            "Next");
  // Three of the defaults are 1 and not 0, and the security log level defaults to 9, which is also
  // its highest value.
  const XML_SYSTEM_SETUP& s = data.xml.setup;
  EXPECT_EQ(s.accountEntry, 0);
  EXPECT_EQ(s.twoPeriods, 1);
  EXPECT_EQ(s.cashingUp, 0);
  EXPECT_EQ(s.detailCash, 0);
  EXPECT_EQ(s.productTotals, 1);
  EXPECT_EQ(s.packRunTotals, 0);
  EXPECT_EQ(s.hideValues, 0);
  EXPECT_EQ(s.receiptTotalWeightPrinting, 0);
  EXPECT_EQ(s.lastSubtotalDisplay, 0);
  EXPECT_EQ(s.productLockedInPrepack, 1);
  EXPECT_EQ(s.securityLogLevel, 9);
  EXPECT_EQ(s.subtotalReceipts, 1);
  EXPECT_EQ(s.customerNumbers, 0);
  EXPECT_EQ(s.autoLogOffTimeout, 0);
  EXPECT_EQ(s.promoBarcodeFormat, 0);
  // 255, no promotion label format, although the highest label format is 103.
  EXPECT_EQ(s.promoLabelFormat, 255);
  EXPECT_EQ(s.pluTransInterlock, 0);
  EXPECT_EQ(s.maxManualTare, 0);
}

TEST(SystemXmlSetupTest, ValuesBeyondTheirRangesStopAtTheBoundsAndLimits)
{
  SYSTEM_DATA data;
  // Several values are just one past the limit, such as 61 for the timeout and 99951 for the tare,
  // so a bound that is off by one shows up.
  Load(data, gen::kP7700, gen::kP7700,
       "<SystemSetup><AccountEntry Type=\"7\"/><ReportConfig CashingUp=\"3\" HideValues=\"2\"/>"
       "<SecurityLogLevel Val=\"12\"/><SubtotalReceipts Type=\"5\"/><AutoLogOffTimeout Val=\"61\"/>"
       "<PromoBarcodeFormat Val=\"200\"/><PromoLabelFormat Val=\"200\"/><MaxManualTare Val=\"99951\"/>"
       "</SystemSetup>");
  // This second family only serves to ask for the named limits, under the same generation as the
  // load. The label limit is asserted as 103 so that the fixed number expected below stays tied to
  // it.
  XmlSectionFamily family(gen::kP7700);
  const CSystemXmlContext limits(family, gen::kP7700);
  ASSERT_EQ(limits.HighestLabelFormat(), 103);
  const XML_SYSTEM_SETUP& s = data.xml.setup;
  EXPECT_EQ(s.accountEntry, 1);
  EXPECT_EQ(s.cashingUp, 2);
  EXPECT_EQ(s.hideValues, 1);
  EXPECT_EQ(s.securityLogLevel, 9);
  EXPECT_EQ(s.subtotalReceipts, 2);
  EXPECT_EQ(s.autoLogOffTimeout, 60);
  EXPECT_EQ(s.promoBarcodeFormat, limits.HighestBarcodeFormat());
  EXPECT_EQ(s.promoLabelFormat, 103);
  EXPECT_EQ(s.maxManualTare, 99950);

  // The tare also has a lower bound: a negative one becomes 0.
  Load(data, gen::kP7700, gen::kP7700, "<SystemSetup><MaxManualTare Val=\"-5\"/></SystemSetup>");
  EXPECT_EQ(data.xml.setup.maxManualTare, 0);
  // 255 is no format at all: it stays what it is.
  Load(data, gen::kP7700, gen::kP7700, "<SystemSetup><PromoLabelFormat Val=\"255\"/></SystemSetup>");
  EXPECT_EQ(data.xml.setup.promoLabelFormat, 255);
}

TEST(SystemXmlSetupTest, AFormWithoutTheNewerChildrenLeavesTheirInitialValues)
{
  // A P7300 file without PromoLabelFormat leaves 255.
  SYSTEM_DATA own;
  // The holder is fresh and the child is missing, so 255 is the initial value and not a default
  // read from the file.
  Load(own, gen::kP7300, gen::kP7300, "<SystemSetup><PromoBarcodeFormat Val=\"3\"/></SystemSetup>");
  EXPECT_EQ(own.xml.setup.promoLabelFormat, 255);
  EXPECT_EQ(own.xml.setup.promoBarcodeFormat, 3);

  // Converting up, what the form has no place for starts again from its
  // initial value, even where the object held another; children of a newer
  // form in an older file are not read.
  struct Case {
    int object;
    int form;
    XML_SYSTEM_SETUP expected;
  };
  // Each expectation is what the older form can carry from the sample, plus the initial value of
  // what the newer object adds. Going from P7000 to P7200, for instance, the timeout becomes 0 and
  // not 30.
  XML_SYSTEM_SETUP p7200 = HeldBy(Sample(), gen::kP7000);
  p7200.autoLogOffTimeout = 0;
  XML_SYSTEM_SETUP p7300 = HeldBy(Sample(), gen::kP7200);
  p7300.promoLabelFormat = 255;
  p7300.promoBarcodeFormat = 0;
  p7300.pluTransInterlock = 0;
  // Hide values is only an attribute, so here the loader does meet its element in the P7300 form
  // but must not read that attribute.
  XML_SYSTEM_SETUP p7400 = HeldBy(Sample(), gen::kP7300);
  p7400.hideValues = 0;
  XML_SYSTEM_SETUP p7700 = HeldBy(Sample(), gen::kP7501);
  p7700.maxManualTare = 0;
  const Case cases[] = {{gen::kP7200, gen::kP7000, p7200},
                        {gen::kP7300, gen::kP7200, p7300},
                        {gen::kP7400, gen::kP7300, p7400},
                        {gen::kP7700, gen::kP7501, p7700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    SYSTEM_DATA data;
    // The object holds the sample's values before the load, so a loader that merely skipped the
    // new settings would leave, say, a timeout of 30 where 0 is expected.
    data.xml.setup = Sample();
    // The document always has every child of the newest form. A loader that went by what is in the
    // file and not by the form would take the tare of 99950 from a P7501 file.
    const std::string everything = Written(gen::kP7700, gen::kP7700, Sample());
    Load(data, c.object, c.form, everything);
    EXPECT_TRUE(Same(data.xml.setup, c.expected)) << reclayout::DescribeValues(
      sysxml::XmlSystemSetupLayout(), data.xml.setup, c.object);
  }
}

TEST(SystemXmlSetupTest, EachGenerationReadsBackItsOwnForm)
{
  // The loop relies on the generation indexes being consecutive from P7000 to P7700.
  for (int g = gen::kP7000; g <= gen::kP7700; ++g) {
    SCOPED_TRACE(g);
    // The set-up is first reduced to what the generation holds, since its own form cannot bring
    // back anything else.
    const XML_SYSTEM_SETUP held = HeldBy(Sample(), g);
    SYSTEM_DATA data;
    Load(data, g, g, Written(g, g, held));
    EXPECT_TRUE(Same(data.xml.setup, held));
  }
}

TEST(SystemXmlSetupTest, TheConvertUpChainCarriesTheSettingsAndStartsEachNewOne)
{
  SYSTEM_DATA data;
  data.xml.setup = HeldBy(Sample(), gen::kP7000);
  for (int g = gen::kP7100; g <= gen::kP7700; ++g) {
    SCOPED_TRACE(g);
    // Each step writes the file as the previous generation in its own form, and the next
    // generation then reads it as an older form.
    const std::string file = Written(g - 1, g - 1, data.xml.setup);
    // A fresh holder for each step, so that a setting can get through the chain only by way of the
    // file.
    SYSTEM_DATA next;
    Load(next, g, g - 1, file);
    data = next;
  }
  // Only the twelve settings of P7000 keep the sample's values; each one added later stands at its
  // initial value after the last step.
  XML_SYSTEM_SETUP expected = HeldBy(Sample(), gen::kP7000);
  expected.autoLogOffTimeout = 0;
  expected.promoLabelFormat = 255;
  expected.promoBarcodeFormat = 0;
  expected.pluTransInterlock = 0;
  expected.hideValues = 0;
  expected.maxManualTare = 0;
  EXPECT_TRUE(Same(data.xml.setup, expected))
    << reclayout::DescribeValues(sysxml::XmlSystemSetupLayout(), data.xml.setup, gen::kP7700);
}

TEST(SystemXmlSetupTest, ADocumentThatBreaksOffChangesNothing)
{
  SYSTEM_DATA data;
  // Both values in the broken document, 0 and 1, differ from the sample's 1 and 4. A loader that
  // stored settings as it read them would therefore be caught, so nothing may reach the holder
  // before the element has ended.
  data.xml.setup = Sample();
  XmlSectionFamily family(gen::kP7700);
  EXPECT_THROW(ReadXml(family, Truncated("<SystemSetup><AccountEntry Type=\"0\"/><SecurityLogLevel Val=\"1\"/>"),
                       [&] {
                         CSystemXmlContext context(family, gen::kP7700);
                         sysxml::LoadSystemSetup(context, data);
                       }),
               CXmlException);
  EXPECT_TRUE(Same(data.xml.setup, Sample()));
}

TEST(SystemXmlSetupTest, HostRecordsFollowTheGenerationAndTheByteOrder)
{
  const XML_SYSTEM_SETUP s = Sample();
  // The last four bytes are the tare: 99950 is 0x0001866E, highest byte first for 'N' and lowest
  // first for 'L'. The one-byte settings are the same in both orders. 77 and 5 are the label and
  // barcode formats.
  const std::vector<BYTE> p7700N = {1, 0, 2, 1, 0, 1, 1, 1, 1, 0, 4, 2, 1, 30, 77, 5, 1, 0x00, 0x01, 0x86, 0x6E};
  const std::vector<BYTE> p7700L = {1, 0, 2, 1, 0, 1, 1, 1, 1, 0, 4, 2, 1, 30, 77, 5, 1, 0x6E, 0x86, 0x01, 0x00};
  // No hide values before P7400: the wire has the settings one after the other.
  const std::vector<BYTE> p7300 = {1, 0, 2, 1, 0, 1, 1, 1, 0, 4, 2, 1, 30, 77, 5, 1};
  const std::vector<BYTE> p7000 = {1, 0, 2, 1, 0, 1, 1, 1, 0, 4, 2, 1};
  EXPECT_EQ(sysxml::SystemSetupHostRecord(s, gen::kP7700, 'N'), p7700N);
  EXPECT_EQ(sysxml::SystemSetupHostRecord(s, gen::kP7700, 'L'), p7700L);
  EXPECT_EQ(sysxml::SystemSetupHostRecord(s, gen::kP7300, 'N'), p7300);
  EXPECT_EQ(sysxml::SystemSetupHostRecord(s, gen::kP7000, 'N'), p7000);

  for (const char order : {'N', 'L'}) {
    SCOPED_TRACE(order);
    // Starts zeroed, so it can equal the sample only if every setting was taken from the record.
    XML_SYSTEM_SETUP read{};
    EXPECT_TRUE(sysxml::ReadSystemSetupHostRecord(read, gen::kP7700, order, order == 'N' ? p7700N : p7700L));
    EXPECT_TRUE(Same(read, s));
  }
  // The settings a generation lacks stay as they were.
  XML_SYSTEM_SETUP older{};
  // The P7300 record has neither setting, so values that no record here contains show whether
  // reading leaves them alone.
  older.hideValues = 7;
  older.maxManualTare = 5;
  EXPECT_TRUE(sysxml::ReadSystemSetupHostRecord(older, gen::kP7300, 'N', p7300));
  EXPECT_EQ(older.promoLabelFormat, 77);
  EXPECT_EQ(older.hideValues, 7);
  EXPECT_EQ(older.maxManualTare, 5);

  // A short answer is refused whole.
  XML_SYSTEM_SETUP untouched = s;
  // One byte short of the 21 needed. The result is false and no setting may change, not even those
  // whose bytes did arrive; an empty record is treated alike.
  const std::vector<BYTE> shortRecord(p7700N.begin(), p7700N.end() - 1);
  EXPECT_FALSE(sysxml::ReadSystemSetupHostRecord(untouched, gen::kP7700, 'N', shortRecord));
  EXPECT_FALSE(sysxml::ReadSystemSetupHostRecord(untouched, gen::kP7000, 'N', {}));
  EXPECT_TRUE(Same(untouched, s));
}

TEST(SystemXmlSetupTest, TheTwelveSettingsMoveBetweenTheDatabaseBlockAndTheSetUp)
{
  SYSTEM_DATA data;
  // Every byte gets its own value, 100 plus its position, so a setting read from the wrong
  // position shows which one was taken.
  for (BYTE i = 0; i < 19; ++i)
    data.rows.systemParameterBlock[i] = static_cast<BYTE>(100 + i);
  // The block has no place for the timeout, so 33 must still be there after the move.
  data.xml.setup.autoLogOffTimeout = 33;
  sysxml::SetupFromDatabase(data);
  const XML_SYSTEM_SETUP& s = data.xml.setup;
  EXPECT_EQ(s.accountEntry, 100);
  // The carcass bytes 101 to 107 are not settings.
  const BYTE others[] = {s.twoPeriods,          s.cashingUp,           s.detailCash,
                         s.productTotals,       s.packRunTotals,       s.receiptTotalWeightPrinting,
                         s.lastSubtotalDisplay, s.productLockedInPrepack, s.securityLogLevel,
                         s.subtotalReceipts,    s.customerNumbers};
  // The other eleven settings lie together from byte 8 on, in this order: two periods is 108 and
  // customer numbers 118.
  for (std::size_t i = 0; i < std::size(others); ++i)
    EXPECT_EQ(static_cast<std::size_t>(others[i]), 108 + i) << i;
  EXPECT_EQ(s.hideValues, 0);
  EXPECT_EQ(s.autoLogOffTimeout, 33);

  SYSTEM_DATA back;
  for (BYTE i = 0; i < 19; ++i)
    back.rows.systemParameterBlock[i] = static_cast<BYTE>(200 + i);
  back.xml.setup = Sample();
  sysxml::SetupToDatabase(back);
  // Byte 0 and bytes 8 to 18 come from the sample. Bytes 1 to 7 keep the 201 to 207 they had, so
  // the move has to write single bytes and must not clear or replace the block as a whole.
  const BYTE expected[19] = {1, 201, 202, 203, 204, 205, 206, 207, 0, 2, 1, 0, 1, 1, 1, 0, 4, 2, 1};
  EXPECT_EQ(std::memcmp(back.rows.systemParameterBlock, expected, sizeof expected), 0);
}

} // namespace
