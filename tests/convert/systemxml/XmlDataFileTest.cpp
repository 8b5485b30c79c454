// The XML data file's frame: sections written in their order as the flags
// select them, a family the converter lacks writing nothing; root children
// handed to their families, the totals section, unknown names and nested
// look-alikes passed over; a failing section or a document that breaks off
// abandoning what the others read.
#include "convert/systemxml/XmlDataFile.h"
#include "platform/xml/XmlException.h"
#include "tests/convert/plu/PluXmlTestSupport.h"

#include <cctype>


namespace {

using namespace tztest;
using sysxml::CXmlDataFile;
using sysxml::DataFileSection;

// Text without the indentation between elements.
std::string Flat(const std::string& xml)
{
  std::string out;
  std::size_t i = 0;
  while (i < xml.size()) {
    out += xml[i];
    if (xml[i++] != '>')
      continue;
    std::size_t next = i;
    while (next < xml.size() && (xml[next] == ' ' || xml[next] == '\n'))
      ++next;
    if (next < xml.size() && xml[next] == '<')
      i = next;
  }
  return out;
}

// The element names of the root's children, in order.
std::vector<std::string> RootChildren(const std::string& text)
{
  std::vector<std::string> names;
  const std::string mark = "\n  <";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    std::size_t end = at + mark.size();
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
      ++end;
    if (end > at + mark.size())
      names.push_back(text.substr(at + mark.size(), end - at - mark.size()));
  }
  return names;
}

class XmlDataFileTest : public PluXmlFixture {
protected:
  // A P7200 converter: PLU and wizard families, no system, logo, label or
  // keyboard family (not built yet).
  CPLU_P7000& Handler()
  {
    CPLU_P7000& plu = Xml(kIndexP7200);
    Put(plu, SampleXmlRecord(kIndexP7200, plu::MakePLUNumber(1, 2)));
    return plu;
  }

  // The system family's own sections as a stand-in writes them.
  void OwnSections(CXmlDataFile& file, CHostbase& document)
  {
    for (const auto& [section, name] : {std::pair{DataFileSection::System, xmlSystemFileStr},
                                        std::pair{DataFileSection::Traceability, xmlTraceabilityFileStr},
                                        std::pair{DataFileSection::EmailAlert, xmlEmailAlertFileStr}}) {
      const char* element = name;
      file.SetOwnSection(
        section,
        [this, &document, element](bool older) {
          document.Writer().StartElement(element);
          document.Writer().Attribute("Older", older ? 1 : 0);
          document.Writer().EndElement();
          written.push_back(element);
        },
        [this, element](bool same) {
          read.push_back(std::string(element) + (same ? "" : " (older)"));
          return readResult;
        });
    }
  }

  // Writes a document with the frame of the PLU handler.
  std::string Write(int flags, bool older)
  {
    CPLU_P7000& plu = Handler();
    m_converter->SetOutputParamsAll('N', nullptr, older ? 1 : 0);
    CXmlDataFile file(plu);
    OwnSections(file, plu);
    const std::string path = Path("whole.xml");
    EXPECT_TRUE(plu.Writer().Open(path.c_str()));
    plu.XmlSetupFileRootHeader('S', "test");
    file.WriteSections(flags, older);
    plu.Writer().EndElement();
    EXPECT_TRUE(plu.Writer().Close());
    return ReadAll(path);
  }

  // Reads body through the frame of a fresh handler: the frame's result.
  int Read(const std::string& body, int dataKinds = CConv_00001::kAllDataKinds, bool same = true)
  {
    CPLU_P7000& plu = Xml(kIndexP7200);
    CXmlDataFile file(plu);
    OwnSections(file, plu);
    const std::string path = Document(body);
    EXPECT_TRUE(plu.Reader().Open(path.c_str(), "UTF-8", 3));
    EXPECT_EQ(plu.Reader().ReadNextNode(), CXmlReader::kNodeRead);
    const int result = file.ReadSections(same, dataKinds);
    plu.Reader().Close();
    return result;
  }

  const PLUBucket& Held() { return *dynamic_cast<CPLU_00001&>(*m_converter->GetPLUBaseClass()).GetPLUBucket(); }

  std::vector<std::string> written;
  std::vector<std::string> read;
  int readResult = 0;
};

const std::string kProducts =
  "<ProductFile><Department Number=\"1\"><Product Number=\"5\"/></Department></ProductFile>";

} // namespace

TEST_F(XmlDataFileTest, SectionsGoOutInTheirOrderAsTheFlagsSelect)
{
  struct Case {
    int flags;
    bool older;
    std::vector<std::string> children;
  };
  const Case cases[] = {
    {0xFF, false, {"ProductFile", "SystemFile", "TraceabilityFile", "EmailAlertFile"}},
    {0x41, false, {"SystemFile", "EmailAlertFile"}},
    {0x02, true, {"ProductFile"}},
    // Logos, label formats, nutrients and keyboards: no family, no writer.
    {0xB4, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    written.clear();
    const std::string text = Write(c.flags, c.older);
    EXPECT_EQ(RootChildren(text), c.children);
    if (c.flags & 0x01) {
      EXPECT_NE(Flat(text).find("<SystemFile Older=\"0\"/>"), std::string::npos);
    }
    // Written down, the P7200 handler writes the P7100 form: no limits.
    if (c.flags & 0x02) {
      EXPECT_EQ(text.find("<Limits>") != std::string::npos, !c.older);
    }
  }
}

TEST_F(XmlDataFileTest, RootChildrenGoToTheirFamilies)
{
  // The totals section (holding what looks like a product section), an
  // unknown one and the machine section are passed over.
  ASSERT_EQ(Read("<TotalsFile>" + kProducts + "</TotalsFile><Unknown/><SystemFile/>" + kProducts +
                 "<MachineFile/><EmailAlertFile></EmailAlertFile>"),
            0);
  EXPECT_EQ(read, (std::vector<std::string>{"SystemFile", "EmailAlertFile"}));
  ASSERT_EQ(Held().size(), 1u);
  EXPECT_NE(Held().find(plu::MakePLUNumber(1, 5)), Held().end());

  // A reader of one kind takes only its sections; the document of the
  // generation before goes to the families as such.
  read.clear();
  ASSERT_EQ(Read("<SystemFile/>" + kProducts, CConv_00001::kDataKindSystem, false), 0);
  EXPECT_EQ(read, (std::vector<std::string>{"SystemFile (older)"}));
  EXPECT_TRUE(Held().empty());
}

TEST_F(XmlDataFileTest, RootsWithoutSections)
{
  for (const char* body : {"", "<!-- nothing -->", "\n  "}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(Read(body), 0);
    EXPECT_TRUE(read.empty());
  }
  // A root written empty, and a comment before the root.
  CPLU_P7000& plu = Xml(kIndexP7200);
  for (const char* text : {"<Root/>", "<!-- a note --><Root><SystemFile/></Root>"}) {
    SCOPED_TRACE(text);
    read.clear();
    CXmlDataFile file(plu);
    OwnSections(file, plu);
    const std::string path = Path("bare.xml");
    WriteAll(path, text);
    ASSERT_TRUE(plu.Reader().Open(path.c_str(), "UTF-8", 3));
    ASSERT_EQ(plu.Reader().ReadNextNode(), CXmlReader::kNodeRead);
    EXPECT_EQ(file.ReadSections(true), 0);
    plu.Reader().Close();
    EXPECT_EQ(read.size(), std::string(text).find("SystemFile") != std::string::npos ? 1u : 0u);
  }
}

TEST_F(XmlDataFileTest, AFailingSectionAbandonsTheDocument)
{
  readResult = 6;
  // The products before the failing section are not taken, the sections
  // after it not read.
  EXPECT_EQ(Read(kProducts + "<SystemFile/><EmailAlertFile/>"), 6);
  EXPECT_EQ(read, (std::vector<std::string>{"SystemFile"}));
  EXPECT_TRUE(Held().empty());
}

TEST_F(XmlDataFileTest, ADocumentThatBreaksOffAbandonsIt)
{
  CPLU_P7000& plu = Xml(kIndexP7200);
  CXmlDataFile file(plu);
  const std::string path = Path("broken.xml");
  WriteAll(path, "<Root xmlns=\"" + std::string(xmlNameSpaceURIStr) + "\">" + kProducts + kProducts.substr(0, 40));
  ASSERT_TRUE(plu.Reader().Open(path.c_str(), "UTF-8", 3));
  ASSERT_EQ(plu.Reader().ReadNextNode(), CXmlReader::kNodeRead);
  EXPECT_THROW(file.ReadSections(true), CXmlException);
  plu.Reader().Close();
  EXPECT_TRUE(plu.GetPLUBucket()->empty());
}

TEST(XmlDataFileTables, SectionsAndDateOffsets)
{
  const auto sections = sysxml::DataFileSections();
  ASSERT_EQ(sections.size(), static_cast<std::size_t>(DataFileSection::Count));
  for (std::size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(sections[i].section), i);
    EXPECT_EQ(sysxml::FindDataFileSection(sections[i].element), &sections[i]);
  }
  EXPECT_EQ(sysxml::FindDataFileSection("WizardFile"), nullptr);

  for (const auto& [kind, most] : {std::pair<BYTE, WORD>{0, 0}, {1, 999}, {2, 999}, {3, 23}, {4, 0}, {255, 0}})
    EXPECT_EQ(sysxml::GetMaxDateOffset(kind), most) << int(kind);
}
