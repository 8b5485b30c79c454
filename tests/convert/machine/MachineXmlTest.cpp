// The machine section of the XML generations: golden text, the elements
// each generation and series writes, the record corrected before it is
// written, the hot keys and custom menus filed by their Ref (defaults,
// bounds, order), files that load back as written and convert up, and
// documents that break off or hand the keyboards beside the section, and a
// pass between generations worked out without the document.
#include "convert/keyboard/KeyboardXmlFamily.h"
#include "convert/machine/MachineXmlFamily.h"
#include "convert/machine/MachineXmlSection.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlWriter.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"
#include "tests/convert/machine/MachineTestSupport.h"

#include <cstring>

namespace {

using namespace tztest;

// SampleParams as P7000 writes it, so a changed sample value must be changed here too: trace code
// 0x01020304 is 16909060, and the print speeds 0x0102, 0x0304 and 0x0506 are 258, 772 and 1286.
// Indents and line breaks are compared as well; the first line has no indent because Between
// starts its cut at the tag itself. The text ends at ReceiptBarcodeHeight, since the promo,
// taken-message and tear-bar elements belong to later generations.
const char* const kGoldenParameters = R"(<MachineParameters>
      <TraceCode Val="16909060"/>
      <LabelFormats>
        <LabelFormat Ref="0" Type="1" Number="12"/>
        <LabelFormat Ref="1" Type="0" Number="34"/>
      </LabelFormats>
      <Label Type="0"/>
      <PrintMode Type="2"/>
      <PrintSymbols Val="0"/>
      <SingleItem Val="1"/>
      <LabelBarcode Ref="6"/>
      <ReceiptBarcode Val="1"/>
      <TalonBarcode Val="1"/>
      <Talon Val="1"/>
      <EuroReceipt Val="1"/>
      <EuroLabel Val="2"/>
      <EuroWarning Val="0"/>
      <LabelDetect Val="1"/>
      <TareInterlock Val="2"/>
      <SalesKeyLayout Ref="5"/>
      <ManagerKeyLayout Ref="9"/>
      <DuplicateReceipt Val="1"/>
      <CheckoutMode Val="2"/>
      <POSMode Val="1"/>
      <DrawerAlarm Val="1"/>
      <DrawerOpenTime Val="45"/>
      <MapAlarm Val="2"/>
      <Message Ref="77"/>
      <DefaultOperator Ref="88"/>
      <PassportLabelFormat Ref="99"/>
      <SelfServiceMode Val="1"/>
      <StandardKeysInSelfService Val="1"/>
      <HeaderLogo Ref="3"/>
      <FooterLogo Ref="4"/>
      <BagLabel Val="1"/>
      <Printer2Mode Type="3"/>
      <LeftMargin Val="42"/>
      <DuplicateLabel Val="1"/>
      <OneShotLabel Val="1"/>
      <RePrice BarcodeFormat="201" LabelFormat="200" TotalsPrint="1" WeighPack="1"/>
      <PassportBarcode Type="2"/>
      <PrintkeySetup Val="1"/>
      <LabelPrintSpeed Val="258"/>
      <ReceiptPrintSpeed Val="772"/>
      <Printer2PrintSpeed Val="1286"/>
      <DisplayLogo Type="2"/>
      <DisplayLogoID ID="250"/>
      <TouchScreens>
        <TouchScreen Ref="0" ID="0"/>
        <TouchScreen Ref="1" ID="1"/>
        <TouchScreen Ref="2" ID="2"/>
        <TouchScreen Ref="3" ID="3"/>
        <TouchScreen Ref="4" ID="4"/>
      </TouchScreens>
      <ReceiptBarcodeHeight Val="15"/>
    </MachineParameters>)";

// The cut includes both markers. When either is absent the result is a text naming start, so the
// comparison in the test fails with something readable instead of an exception from substr.
std::string Between(const std::string& text, const std::string& start, const std::string& end)
{
  const std::size_t from = text.find(start);
  // The end is sought from where start begins, so an end marker that occurs earlier in the text is
  // passed over.
  const std::size_t to = text.find(end, from == std::string::npos ? 0 : from);
  if (from == std::string::npos || to == std::string::npos)
    return "<missing " + start + ">";
  return text.substr(from, to + end.size() - from);
}

// The lines of text, each without its indent, joined.
std::string Unindented(const std::string& text)
{
  // Strips spaces only, so a tab would stay in the result.
  std::string out;
  std::size_t start = 0;
  // The bound is inclusive: a text that ends in a line break gets one more pass over an empty last
  // line, which adds nothing. Without a final line break, start becomes size + 1 and the loop
  // ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    // The search can run past a blank line into the next one; the test against end keeps that next
    // line from being added twice.
    const std::size_t first = text.find_first_not_of(' ', start);
    if (first != std::string::npos && first < end)
      out += text.substr(first, end - first);
    start = end + 1;
  }
  return out;
}

// Callers end an element name with a space, as in "ManagerHotkey ", so that the enclosing
// ManagerHotkeys element is not counted with its entries.
std::size_t Count(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Packs the entries one after another into the flat byte table the family holds, kHotKeyBytes for
// each entry; two entries give 12 bytes.
std::vector<BYTE> HotKeys(std::initializer_list<machine::HOT_KEY> entries)
{
  std::vector<BYTE> table(entries.size() * machine::kHotKeyBytes, 0);
  std::size_t i = 0;
  for (const machine::HOT_KEY& hot : entries)
    machine::SetHotKey(table, i++, hot);
  return table;
}

// Each call of Sample, Machine or LoadSection puts a new converter into m_converter and destroys
// the one before it. A family reference from an earlier call is dangling from then on, so tests
// copy what they still need first.
class MachineXmlTest : public MachineFixture {
protected:
  // A family of the generation filled with known data: parameters that can be told apart, two hot
  // keys and 28 custom menus.
  CMAC_P7000& Sample(int index, int action = 1)
  {
    auto& m = Machine<CMAC_P7000>(index, action);
    m.MachineParams() = SampleParams();
    m.HotKeys() = HotKeys({{0x1234, 1, 2, 3, 4}, {0xFEDC, 5, 6, 7, 8}});
    m.CustomMenus() = std::vector<BYTE>(28, 0);
    // Every third menu is on, 0, 3 and so on up to 27, so a value filed one place off shows up.
    for (std::size_t i = 0; i < 28; i += 3)
      m.CustomMenus()[i] = 1;
    return m;
  }

  // Saves through the family and returns the text of the file. downgrade counts generations back
  // from the family's own: 0 writes its own format, 1 the one before. A second save under the same
  // name replaces the first file.
  std::string SaveXml(CMAC_P7000& m, int downgrade = 0, const char* name = "machine.xml")
  {
    EXPECT_EQ(m.OpenFileToSaveTo(Path(name).c_str(), nullptr, downgrade), 1);
    return ReadAll(Path(name));
  }

  // A machine-data document whose root holds body.
  std::string Document(const std::string& body, int index = gen::kP7100)
  {
    // The root carries the version, protocol and file type belonging to index, which makes the
    // hand-written body a document of that generation. The body goes in as it is, so it must
    // already be well-formed XML.
    const std::string path = Path("in.xml");
    WriteAll(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Root xmlns=\"") +
                     xmlNameSpaceURIStr + "\" Version=\"" + GetAVersionShort(index, VERTYPE_VERSION) +
                     "\" Protocol=\"" + GetAVersionShort(index, VERTYPE_PROTOCOL) + "\" FileType=\"" +
                     CXmlWriter::GetXmlFileType('D') + "\" FamilyName=\"Veldra Q\">" + body + "</Root>\n");
    return path;
  }

  // Loads a section body into a family of index holding the sample data.
  CMAC_P7000& LoadSection(const std::string& machineFile, int index = gen::kP7100, int downgrade = 1,
                          int expected = 0)
  {
    // A downgrade of 1 on loading takes a file of the family's own generation, as here, where
    // document and family share index; 0 takes a file of the generation before and converts it up.
    // The family already holds the sample, so a test can tell values the section replaced from
    // those it left alone.
    const std::string path = Document("<MachineFile>" + machineFile + "</MachineFile>", index);
    CMAC_P7000& m = Sample(index);
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'D', nullptr, downgrade), expected);
    return m;
  }
};

} // namespace

TEST_F(MachineXmlTest, GoldenSection)
{
  CMAC_P7000& m = Sample(gen::kP7000);
  // A keyboard gives the keyboard family something to write, needed for the check at the end that
  // its section comes after the machine section. Store takes over ownership.
  auto fixed = std::make_unique<keyboard::COMBINED>();
  fixed->Template.ID = 2;
  fixed->Template.Type = keyboard::kFixedKeyboard;
  dynamic_cast<CKEY_P5200*>(m_converter->GetKeyboardBaseClass())->Store(std::move(fixed));
  const std::string text = SaveXml(m);
  // The generation is read back from the file itself, so the header is checked along with the
  // section.
  EXPECT_EQ(GetFileVersionIndex(Path("machine.xml"), "D", nullptr, nullptr), gen::kP7000);
  const std::string section = Between(text, "<MachineFile>", "</MachineFile>");
  EXPECT_EQ(section.substr(0, section.find("<MachineParameters>")),
            "<MachineFile>\n    <!--This file contains a list of Machine Parameters-->\n    ");
  EXPECT_EQ(Between(section, "<MachineParameters>", "</MachineParameters>"), kGoldenParameters);
  // The states are written in decimal: 0x1234 is 4660 and 0xFEDC is 65244.
  EXPECT_EQ(Between(section, "<ManagerHotkeys>", "Ref=\"2\""),
            "<ManagerHotkeys>\n"
            "      <ManagerHotkey Ref=\"0\" State=\"4660\" SubSequence=\"1\" SequenceState=\"2\" StateIdx=\"3\" "
            "StateByt=\"4\"/>\n"
            "      <ManagerHotkey Ref=\"1\" State=\"65244\" SubSequence=\"5\" SequenceState=\"6\" StateIdx=\"7\" "
            "StateByt=\"8\"/>\n"
            "      <ManagerHotkey Ref=\"2\"");
  // The sample holds two hot keys, yet the save writes the full 255, the rest filled up.
  EXPECT_EQ(Count(section, "<ManagerHotkey "), 255u);
  EXPECT_EQ(Between(section, "<CustomMenus>", "Ref=\"2\""),
            "<CustomMenus>\n      <CustomMenu Ref=\"0\" Val=\"1\"/>\n      <CustomMenu Ref=\"1\" Val=\"0\"/>\n"
            "      <CustomMenu Ref=\"2\"");
  EXPECT_EQ(Count(section, "<CustomMenu "), 28u);
  // The keyboard family's section follows.
  ASSERT_NE(text.find("<KeyboardFile"), std::string::npos);
  EXPECT_GT(text.find("<KeyboardFile"), text.find("</MachineFile>"));
}

// Checks what follows ReceiptBarcodeHeight, the part of the parameters that differs by generation
// and series.
TEST_F(MachineXmlTest, TheElementsOfEachGenerationAndSeries)
{
  struct Case {
    int index;
    int action;
    int downgrade;
    const char* tail; // after ReceiptBarcodeHeight
  };
  // P7100 brings LabelPromoMode and LabelTakenMessage, P7200 TearBarFitted. Actions 6, 9 and 11
  // leave out the last two but keep LabelPromoMode. With a downgrade the generation written
  // decides: P7200 down by 1 gives the P7100 elements, P7100 down by 1 gives none.
  const Case cases[] = {
    {gen::kP7000, 1, 0, ""},
    {gen::kP7100, 1, 0, "<LabelPromoMode Type=\"1\"/><LabelTakenMessage Ref=\"0\"/>"},
    {gen::kP7100, 9, 0, "<LabelPromoMode Type=\"1\"/>"},
    {gen::kP7100, 1, 1, ""},
    {gen::kP7200, 1, 0, "<LabelPromoMode Type=\"1\"/><LabelTakenMessage Ref=\"0\"/><TearBarFitted Val=\"0\"/>"},
    {gen::kP7200, 6, 0, "<LabelPromoMode Type=\"1\"/>"},
    {gen::kP7200, 1, 1, "<LabelPromoMode Type=\"1\"/><LabelTakenMessage Ref=\"0\"/>"},
    {gen::kP7700, 11, 1, "<LabelPromoMode Type=\"1\"/>"},
    {gen::kP7700, 1, 1, "<LabelPromoMode Type=\"1\"/><LabelTakenMessage Ref=\"0\"/><TearBarFitted Val=\"0\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " action " << c.action << " downgrade " << c.downgrade);
    const std::string text = SaveXml(Sample(c.index, c.action), c.downgrade);
    // Generation indexes are consecutive, so index minus downgrade is the generation of the file.
    EXPECT_EQ(GetFileVersionIndex(Path("machine.xml"), "D", nullptr, nullptr), c.index - c.downgrade);
    std::string tail = Between(text, "<ReceiptBarcodeHeight", "</MachineParameters>");
    // The first "/>" closes ReceiptBarcodeHeight; what remains is the tail and the closing tag.
    tail = tail.substr(tail.find("/>") + 2);
    tail = Unindented(tail);
    EXPECT_EQ(tail, std::string(c.tail) + "</MachineParameters>");
    EXPECT_EQ(Count(text, "<ManagerHotkey "), 255u);
    EXPECT_EQ(Count(text, "<CustomMenu "), 28u);
  }
}

// A value beyond the limits of the series is replaced by a default, not by the nearest valid
// value, and this happens in the held record and not just in the text.
TEST_F(MachineXmlTest, TheRecordIsCorrectedBeforeItIsWritten)
{
  struct Case {
    int action;
    BYTE passport;
    BYTE sales;
    BYTE manager;
    BYTE passportWritten;
    BYTE salesWritten;
    BYTE managerWritten;
  };
  // Q series: 103 label formats, 8 sales and 11 manager key layouts, passport 90.
  // LK series: 15 label formats, 1 and 4 key layouts, passport 10.
  const Case cases[] = {
    {1, 103, 7, 10, 103, 7, 10}, {1, 104, 8, 11, 90, 0, 0},
    {9, 15, 0, 3, 15, 0, 3},     {9, 16, 1, 4, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " passport " << int(c.passport));
    CMAC_P7000& m = Sample(gen::kP7000, c.action);
    m.MachineParams().m_nPassportLabelFormat = c.passport;
    m.MachineParams().m_nSalesKeyLayout = c.sales;
    m.MachineParams().m_nManagerKeyLayout = c.manager;
    const std::string text = SaveXml(m);
    EXPECT_NE(text.find("<PassportLabelFormat Ref=\"" + std::to_string(c.passportWritten) + "\"/>"), std::string::npos);
    EXPECT_NE(text.find("<SalesKeyLayout Ref=\"" + std::to_string(c.salesWritten) + "\"/>"), std::string::npos);
    EXPECT_NE(text.find("<ManagerKeyLayout Ref=\"" + std::to_string(c.managerWritten) + "\"/>"), std::string::npos);
    // The record itself changes.
    EXPECT_EQ(m.MachineParams().m_nPassportLabelFormat, c.passportWritten);
    EXPECT_EQ(m.MachineParams().m_nSalesKeyLayout, c.salesWritten);
    EXPECT_EQ(m.MachineParams().m_nManagerKeyLayout, c.managerWritten);
  }
}

TEST_F(MachineXmlTest, AFileLoadsBackAsItWasWrittenInEveryXmlGeneration)
{
  for (const int index : {gen::kP7000, gen::kP7100, gen::kP7200, gen::kP7700}) {
    SCOPED_TRACE(index);
    // HeldTables is copied here because the next call of Sample destroys this family.
    const machine::MACHINE_DATA written = Sample(index).HeldTables();
    SaveXml(Sample(index));
    // A new family without the sample, so whatever matches afterwards came from the file.
    auto& m = Machine<CMAC_P7000>(index);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(Path("machine.xml").c_str(), 'D', nullptr, 1), 0);
    // Packing and unpacking the sample with the record layout of index gives the expected values
    // as that generation can carry them. P7000, for one, writes no LabelPromoMode, although the
    // sample sets it to 1.
    machine::MACHINE_PARAMS expected{};
    reclayout::UnpackRecord(machine::MachineParamsLayout(),
                            reclayout::PackRecord(machine::MachineParamsLayout(), written.params, index, 'I'),
                            expected, index, 'I');
    EXPECT_TRUE(SameParams(m.MachineParams(), expected));
    // The save fills the table up to 255 entries of 6 bytes, 1530 in all, so the two sample
    // entries come back followed by zeros.
    std::vector<BYTE> hot = written.hotKeys;
    hot.resize(1530, 0);
    EXPECT_EQ(m.HotKeys(), hot);
    EXPECT_EQ(m.CustomMenus(), written.menus) << "all 28 menus, P7000 too";
  }
}

// Each case saves a file of the generation before c.to and loads it with downgrade 0, which
// converts it up by one step.
TEST_F(MachineXmlTest, ConvertingUpGivesWhatTheGenerationAdds)
{
  struct Case {
    int to;
    int action;
    BYTE takenMessage;
    BYTE tearBar;
    bool takenElement;
  };
  // The step to P7100 sets the taken message to 1 and the step to P7200 sets the tear bar to 1,
  // both for action 1; actions 9 and 10 get neither. The step to P7300 changes neither field.
  const Case cases[] = {
    {gen::kP7100, 1, 1, 0, true}, {gen::kP7100, 9, 0, 0, false}, {gen::kP7200, 1, 0, 1, true},
    {gen::kP7200, 10, 0, 0, false}, {gen::kP7300, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to << " action " << c.action);
    CMAC_P7000& before = Sample(c.to - 1);
    // Both fields go into the save as 0, so a 1 found after the load was set by the conversion.
    before.MachineParams().m_nLabelTakenMessage = 0;
    before.MachineParams().m_nTearBarFitted = 0;
    SaveXml(before);
    auto& m = Machine<CMAC_P7000>(c.to, c.action);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(Path("machine.xml").c_str(), 'D', nullptr, 0), 0);
    EXPECT_EQ(m.MachineParams().m_nTraceCode, 0x01020304u);
    EXPECT_EQ(m.MachineParams().m_nLabelTakenMessage, c.takenMessage);
    EXPECT_EQ(m.MachineParams().m_nTearBarFitted, c.tearBar);
    if (c.to == gen::kP7100) {
      // The sample had 1, but a P7000 file has no element for it, so the value does not cross
      // over.
      EXPECT_EQ(m.MachineParams().m_nLabelPromoMode, 0);
      const std::string text = SaveXml(m, 0, "up.xml");
      EXPECT_EQ(text.find("<LabelTakenMessage Ref=\"1\"/>") != std::string::npos, c.takenElement);
      EXPECT_EQ(text.find("<LabelTakenMessage") != std::string::npos, c.takenElement);
    }
  }
}

// A section with entries leaves its table ending at the highest Ref it named. Lower entries it did
// not name keep the values the family held, and places new to the table are 0.
TEST_F(MachineXmlTest, HotKeysAndMenusAreFiledByTheirRef)
{
  struct Case {
    const char* what;
    const char* body;
    std::size_t hotEntries;
    std::vector<std::pair<std::size_t, WORD>> states; // entry, State
    std::vector<BYTE> menus;
  };
  const std::vector<BYTE> sampleMenus = [] {
    std::vector<BYTE> menus(28, 0);
    for (std::size_t i = 0; i < 28; i += 3)
      menus[i] = 1;
    return menus;
  }();
  // The sample menus with the last one switched off: Ref 30 is brought down to 27, which the
  // sample has on.
  std::vector<BYTE> ref30(28, 0);
  for (std::size_t i = 0; i < 28; i += 3)
    ref30[i] = 1;
  ref30[27] = 0;
  // In the second case Ref 4 makes the table five entries long: entry 0 keeps the sample's 0x1234,
  // entry 1 goes from 0xFEDC to 3, and entry 2 is new and 0. In the 70000 case only Ref 0 is
  // named, so the table shrinks from two entries to one. In the last case the 28 menus shrink to
  // three, and a Val of 7 counts as on.
  const Case cases[] = {
    {"in order", R"(<ManagerHotkeys><ManagerHotkey Ref="0" State="7"/><ManagerHotkey Ref="1" State="8"/></ManagerHotkeys>)",
     2, {{0, 7}, {1, 8}}, sampleMenus},
    {"a lower Ref after a higher one keeps both",
     R"(<ManagerHotkeys><ManagerHotkey Ref="4" State="9"/><ManagerHotkey Ref="1" State="3"/></ManagerHotkeys>)", 5,
     {{1, 3}, {4, 9}, {0, 0x1234}, {2, 0}}, sampleMenus},
    {"no Ref: the last entry", R"(<ManagerHotkeys><ManagerHotkey State="5"/></ManagerHotkeys>)", 256, {{255, 5}},
     sampleMenus},
    {"a Ref beyond the last entry", R"(<ManagerHotkeys><ManagerHotkey Ref="300" State="6"/></ManagerHotkeys>)", 256,
     {{255, 6}}, sampleMenus},
    {"a State beyond 16 bits", R"(<ManagerHotkeys><ManagerHotkey Ref="0" State="70000"/></ManagerHotkeys>)", 1,
     {{0, 65535}}, sampleMenus},
    {"an empty element keeps the table", R"(<ManagerHotkeys/>)", 2, {{0, 0x1234}, {1, 0xFEDC}}, sampleMenus},
    {"a menu Ref beyond the last entry is the last", R"(<CustomMenus><CustomMenu Ref="30" Val="0"/></CustomMenus>)",
     2, {}, ref30},
    {"menus without Val are on",
     R"(<CustomMenus><CustomMenu Ref="0"/><CustomMenu Ref="2" Val="0"/><CustomMenu Ref="1" Val="7"/></CustomMenus>)",
     2, {}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMAC_P7000& m = LoadSection(c.body);
    EXPECT_EQ(m.HotKeys().size(), c.hotEntries * 6);
    for (const auto& [entry, state] : c.states) {
      // Stops the test before HotKeyOf reads past the end of a table that came out too short.
      ASSERT_LT(entry * 6, m.HotKeys().size());
      EXPECT_EQ(machine::HotKeyOf(m.HotKeys(), entry).m_nState, state) << entry;
    }
    EXPECT_EQ(m.CustomMenus(), c.menus);
  }

  // The bounds of the record's fields and their defaults.
  CMAC_P7000& m = LoadSection(R"(<MachineParameters><TraceCode/><PrintMode Type="9"/><TouchScreens>)"
                              R"(<TouchScreen Ref="3"/><TouchScreen Ref="0" ID="2"/></TouchScreens>)"
                              R"(<Unknown Val="1"/><PassportLabelFormat Ref="200"/></MachineParameters>)");
  // An element that is present without its value takes the default, here 0, and does not keep the
  // sample's trace code.
  EXPECT_EQ(m.MachineParams().m_nTraceCode, 0u);
  EXPECT_EQ(m.MachineParams().m_nPrintMode, 2);
  EXPECT_EQ(m.MachineParams().m_nTouchScreenID[0], 2u);
  EXPECT_EQ(m.MachineParams().m_nTouchScreenID[3], 4u) << "the default 10 brought within the range";
  // Reading brings 200 down to the limit of 103, unlike a save, which replaces a value above the
  // limit with 90.
  EXPECT_EQ(m.MachineParams().m_nPassportLabelFormat, 103);
  EXPECT_EQ(m.MachineParams().m_nDrawerOpenTime, 45) << "an element the file lacks keeps its value";
}

// What is read must reach the family only once the document has proved whole; otherwise a broken
// file would leave a mix of old and new data.
TEST_F(MachineXmlTest, DocumentsThatBreakOffChangeNothing)
{
  const std::string whole = SaveXml(Sample(gen::kP7100));
  struct Case {
    const char* what;
    std::string text;
    int expected;
  };
  // The first text breaks off after complete parameters and a hundred hot keys, the second after a
  // complete machine section. Neither may leave a trace, and all three loads return 6.
  const Case cases[] = {
    {"cut inside the hot keys", whole.substr(0, whole.find("<ManagerHotkey Ref=\"100\"")), 6},
    {"cut inside the keyboards", whole.substr(0, whole.find("<KeyboardFile") + 20), 6},
    {"no XML", "this is no document", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Path("cut.xml"), c.text);
    auto& m = Machine<CMAC_P7000>(gen::kP7100);
    // A value the document does not contain; it must still be there after the failed load.
    m.CustomMenus() = {9};
    EXPECT_EQ(m.OpenFileToLoadFrom(Path("cut.xml").c_str(), nullptr, 1), c.expected);
    EXPECT_EQ(m.MachineParams().m_nTraceCode, 0u);
    EXPECT_TRUE(m.HotKeys().empty());
    EXPECT_EQ(m.CustomMenus(), std::vector<BYTE>{9});
  }

  // Sections of other kinds are passed over; the keyboards go to their family.
  const std::string path = Document(R"(<ProductFile><Product Ref="1"/></ProductFile>)"
                                    R"(<MachineFile><CustomMenus><CustomMenu Ref="0" Val="0"/></CustomMenus></MachineFile>)"
                                    R"(<KeyboardFile><Keyboards><Keyboard ID="2" Type="3" NumberOfButtons="1"><Buttons>)"
                                    R"(<Button Position="1" Type="12" Val="5"/></Buttons></Keyboard></Keyboards>)"
                                    R"(</KeyboardFile>)");
  CMAC_P7000& m = Sample(gen::kP7100);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'D', nullptr, 1), 0);
  // Only Ref 0 is named, so the 28 sample menus shrink to one entry.
  EXPECT_EQ(m.CustomMenus(), std::vector<BYTE>{0});
  auto* family = dynamic_cast<CKEY_P7000*>(m_converter->GetKeyboardBaseClass());
  ASSERT_NE(family, nullptr);
  ASSERT_EQ(family->Bucket().size(), 1u);
  EXPECT_EQ(family->Bucket().begin()->second->Template.ID, 2u);
}

TEST_F(MachineXmlTest, AWholeDataFileHandsItsMachineSectionToTheFamily)
{
  const std::string path = Document(R"(<SystemFile/><MachineFile><CustomMenus><CustomMenu Ref="1" Val="0"/>)"
                                    R"(</CustomMenus></MachineFile>)");
  // Here the section is reached through CXmlDataFile working on the family, with the reader opened
  // and closed by the test instead of by OpenFileToLoadFrom.
  CMAC_P7000& m = Sample(gen::kP7100);
  sysxml::CXmlDataFile file(m);
  ASSERT_TRUE(m.Reader().Open(path.c_str(), "UTF-8", 3));
  // The first node is read before ReadSections takes over.
  ASSERT_EQ(m.Reader().ReadNextNode(), CXmlReader::kNodeRead);
  EXPECT_EQ(file.ReadSections(true), 0);
  m.Reader().Close();
  // Menu 0 is not named and keeps the sample's 1, menu 1 is switched off, and the list ends there.
  EXPECT_EQ(m.CustomMenus(), (std::vector<BYTE>{1, 0}));
}

TEST_F(MachineXmlTest, ASaveThatFailsLeavesNoFile)
{
  // The folder "missing" does not exist, so the file cannot be created. A failed save returns 0, a
  // good one 1.
  EXPECT_EQ(Sample(gen::kP7100).OpenFileToSaveTo(Path("missing/machine.xml").c_str(), nullptr, 0), 0);
  // P7000 steps down to a database file, which fails just the same.
  EXPECT_EQ(Sample(gen::kP7000).OpenFileToSaveTo(Path("missing/machine.mdb").c_str(), nullptr, 1), 0);
  // Hidden entries are listed too, so a temporary file left behind would also fail the test.
  EXPECT_TRUE(FolderEntries().empty());
}

// A Ref out of range is brought to the nearest valid one instead of being dropped. A missing Ref
// has its own default, which differs by list: the last label format, 1, but the first touch
// screen, 0.
TEST_F(MachineXmlTest, ALabelFormatOrTouchScreenBeyondItsRefsLandsOnTheNearerOne)
{
  // The sample holds label formats {1, 12} and {0, 34}, touch screens 0 to 4.
  struct Case {
    const char* what;
    const char* items;
    BYTE types[2];
    BYTE numbers[2];
    DWORD screens[5];
  };
  // The format with the huge Ref has no Type and ends up with 1 where the sample had 0, so a
  // missing Type is a default and not the old value. In the last case Ref -1 first puts ID 3 on
  // screen 0; the later item without a Ref lands there too and overwrites it with 1.
  const Case cases[] = {
    {"a format above the last", R"(<LabelFormats><LabelFormat Ref="2" Type="1" Number="55"/></LabelFormats>)",
     {1, 1}, {12, 55}, {0, 1, 2, 3, 4}},
    {"a format below the first", R"(<LabelFormats><LabelFormat Ref="-3" Type="0" Number="66"/></LabelFormats>)",
     {0, 0}, {66, 34}, {0, 1, 2, 3, 4}},
    {"a format Ref far beyond 32 bits",
     R"(<LabelFormats><LabelFormat Ref="99999999999999999999" Number="56"/></LabelFormats>)", {1, 1}, {12, 56},
     {0, 1, 2, 3, 4}},
    {"a format without a Ref: format 1", R"(<LabelFormats><LabelFormat Type="1" Number="77"/></LabelFormats>)",
     {1, 1}, {12, 77}, {0, 1, 2, 3, 4}},
    {"a format Ref that is no number: format 1",
     R"(<LabelFormats><LabelFormat Ref="x" Type="1" Number="78"/></LabelFormats>)", {1, 1}, {12, 78},
     {0, 1, 2, 3, 4}},
    {"a screen above the last", R"(<TouchScreens><TouchScreen Ref="7" ID="2"/></TouchScreens>)", {1, 0}, {12, 34},
     {0, 1, 2, 3, 2}},
    {"a screen below the first, and one without a Ref: screen 0",
     R"(<TouchScreens><TouchScreen Ref="-1" ID="3"/><TouchScreen Ref="1" ID="4"/><TouchScreen ID="1"/>)"
     R"(</TouchScreens>)",
     {1, 0}, {12, 34}, {1, 4, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMAC_P7000& m = LoadSection(std::string("<MachineParameters>") + c.items + "</MachineParameters>");
    const machine::MACHINE_PARAMS& p = m.MachineParams();
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(p.m_nLabelFormatType[i], c.types[i]) << i;
      EXPECT_EQ(p.m_nLabelFormatNumber[i], c.numbers[i]) << i;
    }
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_EQ(p.m_nTouchScreenID[i], c.screens[i]) << i;
  }
}

// Runs each pass twice, once through a saved and reloaded document and once with ProjectDataOf
// straight from family to family, and demands the same tables, record and keyboards. A change to
// what the save or the load does to the data must therefore be matched in ProjectDataOf.
TEST_F(MachineXmlTest, APassWorkedOutWithoutItsDocumentGivesWhatTheDocumentGives)
{
  // The LK series: its actions leave two of the record's elements and the
  // touch keyboards out of the file.
  constexpr int kLKAction = 6;
  // The downgrade is also set on the machine family itself, as the pass in memory makes no save
  // call that would hand it over.
  const auto converter = [](int index, int action, int downgrade) {
    std::unique_ptr<CConv_00001> made = PassConverter(index, action, 'D', downgrade);
    made->GetMachineBaseClass()->SetDowngrade(downgrade);
    return made;
  };
  const auto family = [](CConv_00001& made) { return dynamic_cast<CMAC_P7000*>(made.GetMachineBaseClass()); };
  const auto keyboards = [](CConv_00001& made) {
    return dynamic_cast<CKEY_P5200*>(made.GetFamily(FamilySlot::Keyboards));
  };
  const struct {
    const char* what;
    int from;
    int to;
    int action;
    bool keyboards;
  } cases[] = {
    {"up, with keyboards", gen::kP7000, gen::kP7100, 1, true},
    {"up, LK series", gen::kP7200, gen::kP7300, kLKAction, true},
    {"down, no keyboards", gen::kP7300, gen::kP7200, 1, false},
    {"down, LK series", gen::kP7100, gen::kP7000, kLKAction, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool up = c.to > c.from;
    const int downgrade = up ? 0 : 1;
    // Two sources with equal data, one for each way. A save corrects the record it writes, so with
    // a single source the second way would start from data already corrected.
    std::vector<std::unique_ptr<CConv_00001>> sources;
    for (int road = 0; road < 2; ++road) {
      sources.push_back(converter(c.from, c.action, downgrade));
      CMAC_P7000* source = family(*sources.back());
      ASSERT_NE(source, nullptr);
      // A record the save corrects, more hot keys than a table holds, and
      // menus past what a generation carries with values the reader bounds.
      source->MachineParams() = SampleParams();
      source->MachineParams().m_nLabelTakenMessage = 1;
      source->MachineParams().m_nTearBarFitted = 1;
      // 300 entries are more than the 255 a file holds. State, SubSequence and the last byte are
      // worked out from the entry number, so an entry that is shifted or missing shows up in the
      // comparison.
      source->HotKeys().assign(300 * machine::kHotKeyBytes, 0);
      for (std::size_t entry = 0; entry < 300; ++entry)
        machine::SetHotKey(source->HotKeys(), entry,
                           {static_cast<WORD>(0x0101 * entry), static_cast<BYTE>(entry), 2, 7, static_cast<BYTE>(~entry)});
      // 40 menus where a file has 28, among them one that is off and a 9, which is neither on nor
      // off.
      source->CustomMenus().assign(40, 1);
      source->CustomMenus()[3] = 0;
      source->CustomMenus()[4] = 9;
      if (c.keyboards) {
        Put(*keyboards(*sources.back())->GetKEYBucket(), FixedKeyboard());
        Put(*keyboards(*sources.back())->GetKEYBucket(),
            Keyboard(7, 1, "touch", {Button(1, 4711, 2), Button(69, 6)}, 2));
      }
    }
    const std::string path = Path("pass.xml");
    ASSERT_EQ(sources[0]->OpenFileToSaveTo(path.c_str(), 'D', nullptr, downgrade), 1);
    // The readers hold longer tables of their own, which the section cuts.
    const auto reader = [&] {
      // These tables are longer than the source's 300 hot keys and 40 menus, so leftovers of the
      // reader's own would show if a way failed to cut them.
      std::unique_ptr<CConv_00001> made = converter(c.to, c.action, 0);
      family(*made)->HotKeys().assign(400 * machine::kHotKeyBytes, 3);
      family(*made)->CustomMenus().assign(90, 1);
      return made;
    };
    const std::unique_ptr<CConv_00001> files = reader();
    // Going up, the file is of the generation before the reader's and needs 0; going down, the
    // save already wrote the reader's generation, which takes 1.
    ASSERT_EQ(files->OpenFileToLoadFrom(path.c_str(), 'D', nullptr, up ? 0 : 1), 0);

    const std::unique_ptr<CConv_00001> memory = reader();
    // The second source is used, untouched by any save, and the document is not read.
    ASSERT_TRUE(family(*memory)->ProjectDataOf(*family(*sources[1]), up));
    const machine::MACHINE_DATA byFile = family(*files)->HeldTables();
    const machine::MACHINE_DATA worked = family(*memory)->HeldTables();
    EXPECT_TRUE(SameParams(worked.params, byFile.params));
    // Two empty tables would compare equal, so the tables must first be shown to hold something.
    EXPECT_FALSE(byFile.hotKeys.empty());
    EXPECT_EQ(worked.hotKeys, byFile.hotKeys);
    EXPECT_FALSE(byFile.menus.empty());
    EXPECT_EQ(worked.menus, byFile.menus);
    // Guards the comparison that follows in the same way: the bucket holds keyboards exactly when
    // the case supplied them.
    EXPECT_EQ(keyboards(*files)->Bucket().empty(), !c.keyboards);
    EXPECT_TRUE(SameBucket(keyboards(*memory)->Bucket(), keyboards(*files)->Bucket()));
    // The source is corrected as the save corrects it.
    EXPECT_TRUE(SameParams(family(*sources[1])->MachineParams(), family(*sources[0])->MachineParams()));
  }

  // A keyboard with a design file is left to the document.
  const std::unique_ptr<CConv_00001> source = converter(gen::kP7100, 1, 0);
  Put(*keyboards(*source)->GetKEYBucket(), TouchKeyboard());
  const std::unique_ptr<CConv_00001> memory = converter(gen::kP7200, 1, 0);
  // False tells the caller that the pass cannot be worked out in memory and has to go through the
  // document.
  EXPECT_FALSE(family(*memory)->ProjectDataOf(*family(*source), true));
}
