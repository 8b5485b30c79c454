// System files of the XML generations P7000 to P7700: every generation's own
// file loads and saves unchanged; a P6400 file goes up to P7700 and back as
// it was; a P7700 file walks down to 00002 and back up keeping what both
// hold; the sections a save writes by the flags and switches, what each
// older form leaves out, and documents that are empty, unusual or broken.
#include "convert/systemxml/SystemXmlFamily.h"
#include "convert/systemxml/SystemXmlNames.h"
#include "convert/systemxml/SystemXmlSecurity.h"
#include "tests/convert/system/SystemHostTestSupport.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <tuple>

namespace {

using namespace tztest;
using namespace sysdata;

constexpr int kAllKinds = CConv_00001::kAllDataKinds & ~CConv_00001::kDataKindKeyboards;

// The database sample with its values within what the XML sections read
// back (scroll messages and modes that exist, a currency
// rate numbered 0, a PLU data print date in a month).
SYSTEM_DATA ValidDatabaseSystem()
{
  SYSTEM_DATA d = SampleDatabaseSystem();
  // A zero tare and a default operator are no entries in an XML file.
  d.storedTares = {120, 5};
  d.operators.erase(std::remove_if(d.operators.begin(), d.operators.end(),
                                   [](const OPERATOR_DETAILS& op) {
                                     return op.name[0] == 0 && op.pin[0] == 0 && op.mode == 0 &&
                                            op.logState == 1 && op.security == 0;
                                   }),
                    d.operators.end());
  for (BYTE& assignment : d.scrollAssignments)
    assignment = static_cast<BYTE>(assignment % 100);
  for (OPERATOR_DETAILS& op : d.operators)
    op.mode = static_cast<BYTE>(op.mode % 2);
  d.rows.currencyRatesP6100.front().rateNumber = 0;
  for (TRACE_SCHEME_WITH_REF& scheme : d.traceability.schemes)
    scheme.scheme.passportLabelFormat = 12;
  d.rows.pluDataPrint[3].expiry[1] = 1;
  return d;
}

// What the XML generations add, with the security lists an object of the
// generation holds.
SYSTEM_DATA SampleXmlSystem(int generation)
{
  SYSTEM_DATA d = ValidDatabaseSystem();
  sysxml::InitialiseSecurity(d, generation);
  d.salesSecurityLevels[2] = 5;
  XML_SYSTEM_SETUP& setup = d.xml.setup;
  setup.accountEntry = 1;
  setup.cashingUp = 2;
  setup.hideValues = 1;
  setup.securityLogLevel = 7;
  setup.autoLogOffTimeout = 30;
  setup.promoLabelFormat = 12;
  setup.promoBarcodeFormat = 3;
  setup.pluTransInterlock = 1;
  setup.maxManualTare = 99950;
  d.xml.reportMessages = {"End of day"};
  d.xml.hasPackRunQuickChange = true;
  const BYTE quick[] = {1, 7, 2, 3, 4};
  std::copy(std::begin(quick), std::end(quick), d.xml.packRunQuickChange);
  MIX_AND_MATCH_RECORD mix{};
  mix.triggerQuantity = 3;
  mix.price = 500;
  mix.pluCount = 2;
  mix.products[0] = (5ULL << 56) | 1001;
  mix.products[1] = (7ULL << 56) | 1002;
  Put(mix.description, "Three for five");
  d.xml.mixAndMatch[12] = mix;
  return d;
}

// The document without its creation time.
std::string Body(const std::string& text)
{
  return std::regex_replace(text, std::regex("CreateDate=\"[^\"]*\""), "CreateDate=\"\"");
}

// An element or an attribute of that name.
bool Holds(const std::string& text, const std::string& name)
{
  for (const std::string& form : {"<" + name + ">", "<" + name + " ", "<" + name + "/>", " " + name + "=\""})
    if (text.find(form) != std::string::npos)
      return true;
  return false;
}

// The first lines where two documents differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i])
    if (a[i++] == '\n')
      ++line;
  const auto around = [i](const std::string& text) {
    const std::size_t from = text.rfind('\n', i == 0 ? 0 : i - 1);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    return text.substr(start, text.find('\n', i) - start);
  };
  return a == b ? std::string() : "line " + std::to_string(line) + ": " + around(a) + " | " + around(b);
}

std::vector<DatabaseRow> Sorted(std::vector<DatabaseRow> rows)
{
  std::stable_sort(rows.begin(), rows.end(), [](const DatabaseRow& a, const DatabaseRow& b) {
    return std::tie(a.command, a.data) < std::tie(b.command, b.data);
  });
  return rows;
}

class SystemXmlFamily : public SystemFixture {
protected:
  CSIS_P7000& Xml(int generation, int action = 0, int flags = kAllKinds)
  {
    auto* family = dynamic_cast<CSIS_P7000*>(&System(generation, action, flags));
    if (family == nullptr)
      throw std::runtime_error("no XML system family");
    return *family;
  }

  std::string Resaved(int generation, const std::string& path, const std::string& name)
  {
    CSIS_P7000& system = Xml(generation);
    EXPECT_EQ(system.OpenFileToLoadFrom(path.c_str(), nullptr, 1), 0) << name;
    return Save(system, name);
  }
};

TEST_F(SystemXmlFamily, EveryGenerationLoadsAndSavesItsOwnFileUnchanged)
{
  for (int generation = gen::kP7000; generation <= gen::kP7700; ++generation) {
    SCOPED_TRACE(generation);
    CSIS_P7000& system = Xml(generation);
    system.Data() = SampleXmlSystem(generation);
    const std::string written = Save(system, "own.xml");
    const std::string again = Resaved(generation, written, "again.xml");
    EXPECT_EQ(FirstDifference(Body(ReadAll(again)), Body(ReadAll(written))), "");
    EXPECT_TRUE(Holds(ReadAll(written), xmlSystemFileStr));
    m_converters.clear();
  }
}

TEST_F(SystemXmlFamily, AP6400FileGoesUpToP7700AndBackAsItWas)
{
  CSIS_00002& system = System(gen::kP6400, 0, kAllKinds);
  system.Data() = ValidDatabaseSystem();
  const std::string bottom = Save(system, "p6400.mdb");
  int error = 0;
  const std::string top = Path("top.xml");
  ASSERT_TRUE(ConvertSystemFile(bottom, top, gen::kP7700, &error)) << error;
  const std::string back = Path("back.mdb");
  ASSERT_TRUE(ConvertSystemFile(top, back, gen::kP6400, &error)) << error;
  const DatabaseFile before = ReadDatabase(bottom);
  const DatabaseFile after = ReadDatabase(back);
  // The carcass set-up has no place in an XML file.
  constexpr short kCarcassSetup = 84;
  // On the way up P7300 gives manager states 939, 943, 1419 and 1423 their
  // defaults and P7500 state 281 its level; nothing takes them back.
  constexpr short kManagerSecurity = 96;
  const std::map<std::size_t, BYTE> givenOnTheWay = {{281, 1}, {939, 9}, {943, 9}, {1419, 1}, {1423, 9}};
  for (const auto& [table, rows] : before.rows) {
    SCOPED_TRACE(table);
    ASSERT_TRUE(after.rows.count(table));
    const std::vector<DatabaseRow> a = Sorted(rows);
    const std::vector<DatabaseRow> b = Sorted(after.rows.at(table));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i].command);
      EXPECT_EQ(a[i].command, b[i].command);
      EXPECT_EQ(a[i].cvn, b[i].cvn);
      if (a[i].command == kCarcassSetup)
        continue;
      std::vector<BYTE> expected = a[i].data;
      if (a[i].command == kManagerSecurity)
        for (const auto& [state, level] : givenOnTheWay)
          if (21 + state < expected.size())
            expected[21 + state] = level;
      EXPECT_EQ(b[i].data, expected);
    }
  }
}

TEST_F(SystemXmlFamily, AManagerListTooShortForTheStatesKeptApartIsRefusedBothWays)
{
  // Saving down: nothing is written, the object keeps what it held.
  CSIS_P7000& system = Xml(gen::kP7000);
  system.Data().rows.managerSecurity.assign(1000, 1);
  TRACE_RECORD_WITH_REF trace{};
  trace.panel = 10;
  Put(trace.record.text, "kept");
  system.Data().traceability.records.assign(2, trace);
  const std::string path = Path("short.mdb");
  EXPECT_EQ(system.OpenFileToSaveTo(path.c_str(), nullptr, 1), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  EXPECT_EQ(system.Data().rows.managerSecurity.size(), 1000u);
  ASSERT_EQ(system.Data().traceability.records.size(), 2u);
  EXPECT_STREQ(system.Data().traceability.records[1].record.text, "kept");

  // Converting up from a database file holding such a list: the load fails.
  const std::string p6400 = Path("short6400.mdb");
  WriteDataFile(p6400, 'S', {{"System Data", {{96, 5200, "I", QByteArray(1000, 1)}}}});
  CSIS_P7000& up = Xml(gen::kP7000);
  EXPECT_EQ(up.OpenFileToLoadFrom(p6400.c_str(), nullptr, 0), kLoadDataError);
}

TEST_F(SystemXmlFamily, SavingDownLeavesTheObjectAsItHeldIt)
{
  // The rows are written from the database generation's forms; the object
  // keeps its own, the traceability records with the rest.
  CSIS_P7000& system = Xml(gen::kP7000);
  system.Data() = SampleXmlSystem(gen::kP7000);
  ASSERT_FALSE(system.Data().traceability.records.empty());
  // Weight units other than those the save works in.
  system.Data().rows.weightUnitChoice = 0x5A5A;
  const SYSTEM_DATA held = system.Data();
  const std::string before = ReadAll(Save(system, "before.xml"));
  const std::string down = Path("down.mdb");
  ASSERT_EQ(system.OpenFileToSaveTo(down.c_str(), nullptr, 1), 1);
  EXPECT_EQ(FirstDifference(Body(ReadAll(Save(system, "after.xml"))), Body(before)), "");
  // What the database forms change and the document does not show.
  EXPECT_EQ(system.Data().salesSecurityLevels, held.salesSecurityLevels);
  EXPECT_EQ(system.Data().rows.managerSecurity, held.rows.managerSecurity);
  EXPECT_EQ(0, std::memcmp(system.Data().rows.systemParameterBlock, held.rows.systemParameterBlock,
                           sizeof held.rows.systemParameterBlock));
  EXPECT_EQ(system.Data().rows.weightUnitChoice, held.rows.weightUnitChoice);
}

TEST_F(SystemXmlFamily, ScrollMessagesWithGapsKeepTheirNumbersInP6400Rows)
{
  CSIS_P7000& system = Xml(gen::kP7000);
  SCROLL_MESSAGE first{};
  Put(first.text, "First");
  SCROLL_MESSAGE fourth{};
  fourth.number = 3;
  Put(fourth.text, "Fourth");
  // What an XML load leaves: messages at their numbers, zeroed places between.
  system.Data().rows.scrollMessagesP6000 = {first, {}, {}, fourth};
  const std::string rows = Save(system, "p6400.mdb", 1);
  CSIS_00002& back = System(gen::kP6400, 0, kAllKinds);
  ASSERT_EQ(back.GetOwner()->OpenFileToLoadFrom(rows.c_str(), 'S', nullptr, 1), 0);
  const std::vector<SCROLL_MESSAGE>& read = back.Data().rows.scrollMessagesP6000;
  ASSERT_EQ(read.size(), 4u);
  EXPECT_STREQ(read[0].text, "First");
  EXPECT_STREQ(read[3].text, "Fourth");
  EXPECT_EQ(read[3].number, 3);
}

TEST_F(SystemXmlFamily, AP7700FileWalksDownTo00002AndBackKeepingWhatBothHold)
{
  CSIS_00002& system = System(gen::kP6400, 0, kAllKinds);
  system.Data() = ValidDatabaseSystem();
  const std::string p6400 = Save(system, "p6400.mdb");
  int error = 0;
  const std::string top = Path("top.xml");
  ASSERT_TRUE(ConvertSystemFile(p6400, top, gen::kP7700, &error)) << error;
  // What 00002 holds of the sample, straight from P6400 and by way of P7700.
  const std::string direct = Path("direct.dat");
  ASSERT_TRUE(ConvertSystemFile(p6400, direct, gen::k00002, &error)) << error;
  const std::string bottom = Path("bottom.dat");
  ASSERT_TRUE(ConvertSystemFile(top, bottom, gen::k00002, &error)) << error;
  EXPECT_EQ(BlocksOf(bottom), BlocksOf(direct));
  EXPECT_FALSE(BlocksOf(bottom).empty());
  // Up again and down again: nothing 00002 holds changed on the way.
  const std::string up = Path("up.xml");
  ASSERT_TRUE(ConvertSystemFile(bottom, up, gen::kP7700, &error)) << error;
  const std::string down = Path("down.dat");
  ASSERT_TRUE(ConvertSystemFile(up, down, gen::k00002, &error)) << error;
  EXPECT_EQ(BlocksOf(down), BlocksOf(bottom));
}

TEST_F(SystemXmlFamily, ANegativeStoredTareGoesUpAndDownAsItWas)
{
  CSIS_P7000& system = Xml(gen::kP7000);
  system.Data() = SampleXmlSystem(gen::kP7000);
  system.Data().storedTares = {120, -5};
  const std::string own = Save(system, "p7000.xml");
  int error = 0;
  const std::string top = Path("top.xml");
  ASSERT_TRUE(ConvertSystemFile(own, top, gen::kP7700, &error)) << error;
  CSIS_P7000& upper = Xml(gen::kP7700);
  ASSERT_EQ(upper.OpenFileToLoadFrom(top.c_str(), nullptr, 1), 0);
  EXPECT_EQ(upper.Data().storedTares, (std::vector<LONG>{120, -5}));
  const std::string back = Path("back.xml");
  ASSERT_TRUE(ConvertSystemFile(top, back, gen::kP7000, &error)) << error;
  CSIS_P7000& lower = Xml(gen::kP7000);
  ASSERT_EQ(lower.OpenFileToLoadFrom(back.c_str(), nullptr, 1), 0);
  EXPECT_EQ(lower.Data().storedTares, (std::vector<LONG>{120, -5}));
}

TEST_F(SystemXmlFamily, EachOlderFormLeavesOutWhatItCannotHold)
{
  namespace n = sysxml::names;
  struct Case {
    int generation;
    std::vector<const char*> kept;
    std::vector<const char*> left;
  };
  const Case cases[] = {
    {gen::kP7200, {xmlSystemSetupStr, xmlPluDataPrintRecordsStr}, {n::xmlAutoLogOffTimeoutStr, n::xmlReportMsgStr, n::xmlPackRunQuickChangeStr}},
    {gen::kP7300, {n::xmlAutoLogOffTimeoutStr, n::xmlReportMsgStr, n::xmlPackRunQuickChangeStr}, {n::xmlPromoLabelFormatStr}},
    {gen::kP7400, {n::xmlPromoLabelFormatStr}, {n::xmlHideValuesStr}},
    {gen::kP7500, {n::xmlHideValuesStr}, {n::xmlMixAndMatchRecordsStr}},
    {gen::kP7501, {n::xmlMixAndMatchRecordsStr}, {}},
    {gen::kP7700, {n::xmlMixAndMatchRecordsStr}, {n::xmlMaxManualTareStr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    CSIS_P7000& system = Xml(c.generation);
    system.Data() = SampleXmlSystem(c.generation);
    const std::string own = ReadAll(Save(system, "own.xml"));
    const std::string older = ReadAll(Save(system, "older.xml", 1));
    for (const char* element : c.kept)
      EXPECT_TRUE(Holds(older, element)) << element;
    for (const char* element : c.left) {
      EXPECT_TRUE(Holds(own, element)) << element;
      EXPECT_FALSE(Holds(older, element)) << element;
    }
    m_converters.clear();
  }
}

TEST_F(SystemXmlFamily, TheFlagsAndSwitchesChooseTheSections)
{
  const auto sections = [](const std::string& text) {
    std::vector<std::string> names;
    for (const char* s : {xmlProductFileStr, xmlSystemFileStr, xmlTraceabilityFileStr, xmlNutrientFileStr,
                          xmlEmailAlertFileStr})
      if (Holds(text, s))
        names.push_back(s);
    return names;
  };
  CSIS_P7000& system = Xml(gen::kP7300, 0, CConv_00001::kDataKindSystem | CConv_00001::kDataKindNutri);
  system.Data() = SampleXmlSystem(gen::kP7300);
  system.GetOwner()->Limits().nutrientData = 0;
  EXPECT_EQ(sections(ReadAll(Save(system, "a.xml"))), std::vector<std::string>{xmlSystemFileStr});
  system.GetOwner()->Limits().nutrientData = 1;
  const std::string nutri = Path("nutri.xml");
  ASSERT_EQ(system.OpenFileToSaveJustNutri(nutri.c_str(), nullptr, 0), 1);
  EXPECT_EQ(sections(ReadAll(nutri)), std::vector<std::string>{xmlNutrientFileStr});
}

TEST_F(SystemXmlFamily, UnusualDocumentsLoadWhatTheyHoldAndBrokenOnesNothing)
{
  const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root xmlns=\"" +
                             std::string(xmlNameSpaceURIStr) + "\">";
  const auto write = [&](const std::string& name, const std::string& inner, bool close = true) {
    const std::string path = Path(name.c_str());
    WriteAll(path, header + inner + (close ? "</Root>\n" : ""));
    return path;
  };
  const std::string texts = "<SystemFile><Texts><SignOn Ref=\"0\" Val=\"Hello\"/></Texts></SystemFile>";

  CSIS_P7000& empty = Xml(gen::kP7000);
  EXPECT_EQ(empty.OpenFileToLoadFrom(write("empty.xml", "").c_str(), nullptr, 1), 0);
  EXPECT_TRUE(empty.Data().signOnTexts.empty());

  CSIS_P7000& between = Xml(gen::kP7000);
  ASSERT_EQ(between.OpenFileToLoadFrom(
              write("between.xml", "<TotalsFile><X/></TotalsFile><Other/>" + texts).c_str(), nullptr, 1),
            0);
  EXPECT_EQ(between.Data().signOnTexts, std::vector<std::string>{"Hello"});

  // A converter without a label-format family refuses the file rather than
  // load it without them.
  auto& labels = dynamic_cast<CSIS_P7000&>(
    SystemWithout(gen::kP7000, [](ConvFamilyClasses& c) { c.formats = nullptr; }, kAllKinds));
  EXPECT_NE(labels.OpenFileToLoadFrom(write("labels.xml", texts + "<LabelFile><X/></LabelFile>").c_str(), nullptr, 1),
            0);
  EXPECT_TRUE(labels.Data().signOnTexts.empty());

  CSIS_P7000& broken = Xml(gen::kP7000);
  broken.Data().signOnTexts = {"Kept"};
  EXPECT_NE(broken.OpenFileToLoadFrom(write("broken.xml", texts + "<SystemFile><Texts>", false).c_str(), nullptr, 1),
            0);
  EXPECT_EQ(broken.Data().signOnTexts, std::vector<std::string>{"Kept"});
}

} // namespace
