// The WizardFile section of the XML generations: golden text, the reader's
// defaults and bounds, printers filed by their Ref, documents that break off
// or are no XML at all, and a pass worked out without its document.
#include "platform/xml/XmlNames.h"
#include "tests/convert/WizardTestSupport.h"

#include <cstring>

namespace {

using namespace tztest;

// Checks the wizard section of the XML generations by moving values between a family's Values()
// and a document on disk. Saving goes through OpenFileToSaveTo, which gives 1 on success, and
// reading through OpenFileToLoadFrom, which gives 0. Most tests share the fixture's m_converter,
// and a call of Wizard() replaces it, so values must be set after that call and a family reference
// lasts only until the next one. The text below is SampleWizardValues() as saved, compared
// character by character, indentation included; Transaction 16909060 is 0x01020304 in decimal.
const char* const kGoldenSection = R"(<WizardFile>
    <!--This file contains Wizard data-->
    <Network Node="7" Mode="3"/>
    <Modem InitString="ATZ&amp;K0" UserName="user" Password="pw1"/>
    <Sales Mode="5"/>
    <SequenceNumbers Transaction="16909060" Customer="2712847316" ConsecutiveLabel="77" ConsecutiveSSCC="88"/>
    <Printers Mode="2">
      <Printer Ref="1" MotorSteps="123"/>
      <Printer Ref="2" MotorSteps="456"/>
    </Printers>
  </WizardFile>)";

class WizardXmlTest : public WizardFixture {
protected:
  // The section of a saved file, from its start tag to its end tag.
  std::string Section(const std::string& path)
  {
    const std::string text = ReadAll(path);
    const std::size_t start = text.find("<WizardFile");
    const std::size_t end = text.find("</WizardFile>");
    // Without both tags the whole text comes back, so a failed comparison prints what the file
    // really held.
    if (start == std::string::npos || end == std::string::npos)
      return text;
    // The end position is where the end tag begins, so its 13 characters are added: a start of 100
    // and an end of 400 give a length of 313.
    return text.substr(start, end + std::strlen("</WizardFile>") - start);
  }

  // A document whose root holds body.
  std::string Document(const std::string& body)
  {
    const std::string path = Path("in.xml");
    // The body goes in unescaped and unchecked, which lets a test pass broken markup. The root's
    // file type is that of 'A', the letter Load opens the document with.
    WriteAll(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Root xmlns=\"") +
                     xmlNameSpaceURIStr + "\" FileType=\"" + CXmlWriter::GetXmlFileType('A') + "\">" + body +
                     "</Root>\n");
    return path;
  }

  // Loads body with a P7100 family that starts with the sample values.
  WIZARD_VALUES Load(const std::string& body, int action = 0, int expected = 0)
  {
    const std::string path = Document(body);
    CWIZ_00003& wizard = Wizard(kIndexP7100, action);
    // Starting from the samples shows the difference between a field the reader left alone and one
    // it set to a default.
    wizard.Values() = SampleWizardValues();
    // The final 1 reads the document as the family's own generation; 0 would read it as one of the
    // generation before. EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'A', nullptr, 1), expected);
    return wizard.Values();
  }
};

} // namespace

TEST_F(WizardXmlTest, GoldenSection)
{
  for (const int index : {kIndexP7000, kIndexP7100, kIndexP7700}) {
    SCOPED_TRACE(index);
    Wizard(index).Values() = SampleWizardValues();
    const std::string path = Path("wizard.xml");
    ASSERT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'A', nullptr, 0), 1);
    EXPECT_EQ(Section(path), kGoldenSection);
    XMLPROGRAMINFO info;
    ASSERT_TRUE(CXmlReader::GetProgramInfo(path.c_str(), info, nullptr, 0));
    EXPECT_EQ(info.fileType, 'A');
    EXPECT_EQ(info.protocol, GetAVersionShort(index, VERTYPE_PROTOCOL));
  }
  // P7100 down to P7000 writes the same section under P7000's name.
  Wizard(kIndexP7100).Values() = SampleWizardValues();
  const std::string path = Path("down.xml");
  // The final 1 saves for the generation below, which the protocol check at the end confirms.
  ASSERT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'A', nullptr, 1), 1);
  EXPECT_EQ(Section(path), kGoldenSection);
  XMLPROGRAMINFO info;
  ASSERT_TRUE(CXmlReader::GetProgramInfo(path.c_str(), info, nullptr, 0));
  EXPECT_EQ(info.protocol, GetAVersionShort(kIndexP7000, VERTYPE_PROTOCOL));
}

TEST_F(WizardXmlTest, SavedSectionLoadsBackInEveryXmlGeneration)
{
  struct Case {
    int writer;
    int reader;
    int downgrade;
  };
  for (const Case c : {Case{kIndexP7000, kIndexP7000, 1}, Case{kIndexP7100, kIndexP7100, 1},
                       Case{kIndexP7000, kIndexP7100, 0}}) {
    SCOPED_TRACE(testing::Message() << c.writer << " to " << c.reader);
    Wizard(c.writer).Values() = SampleWizardValues();
    const std::string path = Path("wizard.xml");
    ASSERT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'A', nullptr, 0), 1);
    // This replaces the writing converter with a fresh one, so the sample values can arrive only
    // through the file.
    CWIZ_00003& wizard = Wizard(c.reader);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'A', nullptr, c.downgrade), 0);
    EXPECT_TRUE(SameWizardValues(wizard.Values(), SampleWizardValues()));
  }
}

TEST_F(WizardXmlTest, PrintersAreFiledByTheirRef)
{
  struct Case {
    const char* what;
    const char* printers;
    // Unsigned 64 bits, because the last case expects 18446744073709551615, the largest such
    // number.
    ULONGLONG first;
    ULONGLONG second;
  };
  // Load starts the printers at 123 and 456, so those numbers mark a printer no element was filed
  // under. Missing steps are different: they store 0 over the old 456.
  const Case cases[] = {
    {"Ref 2 before Ref 1", R"(<Printer Ref="2" MotorSteps="22"/><Printer Ref="1" MotorSteps="11"/>)", 11, 22},
    // A Ref beyond 1 and 2 is brought to the nearer printer; one that is no
    // number takes the default, printer 1.
    {"a Ref above 2: printer 2", R"(<Printer Ref="3" MotorSteps="33"/>)", 123, 33},
    {"a Ref far beyond 32 bits: printer 2", R"(<Printer Ref="99999999999999999999" MotorSteps="34"/>)", 123, 34},
    {"a Ref below 1: printer 1", R"(<Printer Ref="0" MotorSteps="9"/>)", 9, 456},
    {"a negative Ref: printer 1", R"(<Printer Ref="-1" MotorSteps="5"/>)", 5, 456},
    {"a Ref that is no number: printer 1", R"(<Printer Ref="x" MotorSteps="6"/>)", 6, 456},
    {"an empty Ref: printer 1", R"(<Printer Ref="" MotorSteps="7"/>)", 7, 456},
    {"no Ref: printer 1", R"(<Printer MotorSteps="44"/>)", 44, 456},
    {"no steps: the default", R"(<Printer Ref="2"/>)", 123, 0},
    {"the largest steps", R"(<Printer Ref="1" MotorSteps="18446744073709551615"/>)", 18446744073709551615ull, 456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WIZARD_VALUES v =
      Load(std::string(R"(<WizardFile><Printers Mode="3">)") + c.printers + "</Printers></WizardFile>");
    EXPECT_EQ(v.m_nMotorSteps[0], c.first);
    EXPECT_EQ(v.m_nMotorSteps[1], c.second);
    EXPECT_EQ(v.m_nPrinterMode, 3);
  }
}

TEST_F(WizardXmlTest, AttributesTakeTheirDefaultsAndBounds)
{
  // Nearly every value here is out of range or left out. The 43 characters of InitString are cut
  // to 40 and the 20 of Password to 16, while 3000000000 exceeds a signed 32-bit number and stops
  // at 2147483647.
  const std::string body =
    R"(<WizardFile><Network Node="50" Mode="9"/>)"
    R"(<Modem InitString="0123456789012345678901234567890123456789ABC" Password="abcdefghijklmnopqrst"/>)"
    R"(<Sales Mode="1"/>)"
    R"(<SequenceNumbers Transaction="-5" Customer="4294967295" ConsecutiveSSCC="3000000000"/>)"
    R"(<Printers Mode="0"/></WizardFile>)";
  WIZARD_VALUES v = Load(body);
  EXPECT_EQ(v.m_nNetworkNode, 33); // the generation's maxAssignments
  EXPECT_EQ(v.m_nNetworkMode, 3);
  EXPECT_STREQ(v.m_szModemInit, "0123456789012345678901234567890123456789");
  EXPECT_STREQ(v.m_szModemUser, "");          // missing text: empty
  EXPECT_EQ(std::strlen(v.m_szModemPassword), 16u);
  EXPECT_EQ(v.m_nSalesMode, 2);
  EXPECT_EQ(v.m_nTransactionNumber, 0);
  EXPECT_EQ(v.m_nCustomerNumber, 4294967295u);
  EXPECT_EQ(v.m_nConsecutiveLabel, 0);         // missing: the reader's default, not the start value
  EXPECT_EQ(v.m_nConsecutiveSSCC, 2147483647);
  EXPECT_EQ(v.m_nPrinterMode, 1);
  EXPECT_EQ(v.m_nMotorSteps[0], 123u);         // no Printer elements: unchanged

  // LK-series output has fewer assignments.
  constexpr int kActionToLK = 6;
  // The same Node of 50 came out as 33 under action 0, so the upper bound depends on the action as
  // well as the generation.
  v = Load(R"(<WizardFile><Network Node="50"/></WizardFile>)", kActionToLK);
  EXPECT_EQ(v.m_nNetworkNode, 10);
}

// Values beyond what the reader takes, passed up and down between XML
// generations: worked out without the document they come out as the
// document written by the one and read by the other gives them.
TEST_F(WizardXmlTest, APassWorkedOutWithoutItsDocumentGivesWhatTheDocumentGives)
{
  WIZARD_VALUES odd = SampleWizardValues();
  odd.m_nNetworkNode = 250;
  odd.m_nNetworkMode = 200;
  odd.m_nSalesMode = 0;
  odd.m_nPrinterMode = 9;
  odd.m_nTransactionNumber = -5;
  odd.m_nConsecutiveSSCC = -1;
  // The copy below brings 22 bytes and no terminator, so the zeros written here are what end the
  // string.
  std::memset(odd.m_szModemInit, 0, sizeof odd.m_szModemInit);
  const std::string init = "\xE9t\xE9 <&>\x01 and then some";
  std::memcpy(odd.m_szModemInit, init.data(), init.size());
  // Source, file reader and in-memory target must exist side by side, which the fixture's single
  // m_converter does not allow.
  const auto converter = [](int index) {
    std::unique_ptr<CConv_00001> made = CreateConverter(index);
    made->Initialise(index, 0, 0, 0, CConv_00001::kAllDataKinds);
    made->SetHeaderParamsAll('A', 0, index);
    made->SetFileTypeLetter('A');
    return made;
  };
  const auto wizard = [](CConv_00001& made) { return dynamic_cast<CWIZ_P7000*>(made.GetFamily(FamilySlot::Wizard)); };
  struct Case {
    int from;
    int to;
  };
  for (const Case c :
       {Case{kIndexP7000, kIndexP7100}, Case{kIndexP7700, kIndexP7700 - 1}, Case{kIndexP7100, kIndexP7000}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    const bool up = c.to > c.from;
    const std::unique_ptr<CConv_00001> source = converter(c.from);
    ASSERT_NE(wizard(*source), nullptr);
    wizard(*source)->Values() = odd;
    source->SetOutputParamsAll('L', nullptr, up ? 0 : 1);
    const std::string path = Path("pass.xml");
    // Going up, the source writes its own generation and the target reads it as the one before.
    // Going down, the source already writes the lower generation, so the target reads it as its
    // own. Both calls must therefore get the same flag.
    ASSERT_EQ(source->OpenFileToSaveTo(path.c_str(), 'A', nullptr, up ? 0 : 1), 1);
    const std::unique_ptr<CConv_00001> files = converter(c.to);
    ASSERT_EQ(files->OpenFileToLoadFrom(path.c_str(), 'A', nullptr, up ? 0 : 1), 0);

    const std::unique_ptr<CConv_00001> memory = converter(c.to);
    ASSERT_TRUE(wizard(*memory)->ProjectDataOf(*wizard(*source), up));
    // The two results are compared with each other and not with the odd input, since the reader's
    // bounds change values on the way: a printer mode of 9, for example.
    EXPECT_TRUE(SameWizardValues(wizard(*memory)->Values(), wizard(*files)->Values()));
  }
}

TEST_F(WizardXmlTest, OtherElementsAndSectionsElsewhereAreWalkedOver)
{
  const WIZARD_VALUES v = Load(R"(<SystemFile><WizardFile><Sales Mode="9"/></WizardFile></SystemFile>)"
                               R"(<WizardFile><Unknown Mode="4"><Deep/></Unknown><Sales Mode="7"/></WizardFile>)");
  EXPECT_EQ(v.m_nSalesMode, 7);
  // Everything but the sales mode must still be the sample, so the Mode of 4 on the unknown
  // element reached no field. Elements missing altogether, such as Network, leave their values
  // alone, unlike a missing attribute.
  WIZARD_VALUES expected = SampleWizardValues();
  expected.m_nSalesMode = 7;
  EXPECT_TRUE(SameWizardValues(v, expected));
}

TEST_F(WizardXmlTest, DocumentsThatCannotBeReadChangeNothing)
{
  // Cut off inside the section: the reader runs out of nodes.
  WIZARD_VALUES v = Load(R"(<WizardFile><Sales Mode="7"/><Printers Mode="3">)", 0, 6);
  EXPECT_TRUE(SameWizardValues(v, SampleWizardValues()));

  const std::string junk = Path("junk.xml");
  WriteAll(junk, "not xml at all");
  CWIZ_00003& wizard = Wizard(kIndexP7100);
  wizard.Values() = SampleWizardValues();
  EXPECT_EQ(m_converter->OpenFileToLoadFrom(junk.c_str(), 'A', nullptr, 1), 6);
  EXPECT_EQ(m_converter->OpenFileToLoadFrom(Path("missing.xml").c_str(), 'A', nullptr, 1), 6);
  // One check covers both failed loads, as they ran on the same family with no reset between them.
  EXPECT_TRUE(SameWizardValues(wizard.Values(), SampleWizardValues()));
}

TEST_F(WizardXmlTest, ModemLoginIsNeverInTheDescription)
{
  CWIZ_00003& wizard = Wizard(kIndexP7100);
  wizard.Values() = SampleWizardValues();
  const std::string text = wizard.DescribeValues();
  // The description shows the text as stored, with a bare ampersand where the XML has an escaped
  // one.
  EXPECT_NE(text.find("modem initialisation=\"ATZ&K0\""), std::string::npos) << text;
  EXPECT_NE(text.find("modem password=<hidden>"), std::string::npos) << text;
  EXPECT_NE(text.find("modem user name=<hidden>"), std::string::npos) << text;
  EXPECT_EQ(text.find("pw1"), std::string::npos);
  // The quotes are part of the search because the label "modem user name" itself contains the word
  // user.
  EXPECT_EQ(text.find("\"user\""), std::string::npos);
}
