// Label formats in the LabelFile section of the XML generations: golden
// text, what the reader bounds and defaults, the 50-field and 29-character
// limits, an empty bucket, documents that break off, the section worked out
// without its text, and the passage to and from the database files of P6400.
#include "convert/label/FormatXmlSection.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlWriter.h"
#include "tests/convert/label/LabelTestSupport.h"

#include <cstring>

namespace {

using namespace tztest;

class LabelXml : public LabelFixture {
protected:
  // Each call replaces the fixture's converter and destroys the family got before, so a reference
  // from an earlier call must not be used again. LoadFrom and SaveTo work on the latest converter.
  CFMT_P7000& Xml(int index, int action = 0) { return FormatsAs<CFMT_P7000>(index, action); }

  // own tells whether the file is of the converter's own generation; false is for a file of the
  // generation before, such as P7000's read by P7100 or P6400's database read by P7000.
  int LoadFrom(const std::string& path, bool own = true)
  {
    return m_converter->OpenFileToLoadFrom(path.c_str(), 'F', nullptr, own ? 1 : 0);
  }

  // The LabelFile section of a saved file, from its start tag to its end
  // tag; empty when it has none.
  static std::string Section(const std::string& path)
  {
    const std::string text = ReadAll(path);
    const std::size_t start = text.find("<LabelFile");
    const std::size_t end = text.find("</LabelFile>");
    if (start == std::string::npos || end == std::string::npos)
      return {};
    return text.substr(start, end + std::strlen("</LabelFile>") - start);
  }

  // A label-format document whose root holds body.
  std::string Document(const std::string& body, const char* name = "in.xml")
  {
    // Writes the document and returns its path. The body goes in as it is, so the caller escapes
    // it, and the protocol version is P7000's. A second call with the same name overwrites the
    // first file.
    const std::string path = Path(name);
    WriteAll(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Root xmlns=\"") +
                     xmlNameSpaceURIStr + "\" FileType=\"" + CXmlWriter::GetXmlFileType('F') +
                     "\" Protocol=\"" + GetAVersionShort(gen::kP7000, VERTYPE_PROTOCOL) +
                     "\" FamilyName=\"Veldra Q\">" + body + "</Root>\n");
    return path;
  }
};

// Compared character for character, so indentation and attribute order count. The first line has
// no indent because Section cuts at the tag. Font shows three forms: 'D' as a letter, the font of
// a type '4' field as its number, 2, and the barcode's font 0 as empty text.
const std::string kGolden = R"(<LabelFile>
    <!--This file contains a list of label formats. Dimensions are in 0.1mm-->
    <LabelFormats>
      <LabelFormat Ref="2" Rotation="1" Width="597" Description="Deli &amp; &quot;fresh&quot; counter, every day">
        <Fields>
          <Field Usage="1" Rotation="0" Type="1" XLeft="10" YTop="300" XRight="400" YBottom="250" Font="D" Parameter="0"/>
          <Field Usage="10" Rotation="3" Type="2" XLeft="20" YTop="200" XRight="300" YBottom="100" Font="" Parameter="3"/>
          <Field Usage="26" Rotation="0" Type="4" XLeft="10" YTop="90" XRight="580" YBottom="88" Font="2" Parameter="0"/>
          <Field Usage="21" Rotation="0" Type="3" XLeft="7" YTop="830" XRight="495" YBottom="40" Font="D" Parameter="253"/>
        </Fields>
      </LabelFormat>
      <LabelFormat Ref="103" Rotation="0" Width="597" Description="">
        <Fields/>
      </LabelFormat>
    </LabelFormats>
  </LabelFile>)";

TEST_F(LabelXml, GoldenSection)
{
  CFMT_P7000& family = Xml(gen::kP7000);
  auto deli = std::make_unique<CLabel>();
  deli->m_nNumber = 2;
  deli->m_nRotation = 1;
  deli->m_nHeaderByte = 9; // no place in XML
  deli->m_dwHeaderValue1 = 5;
  deli->m_strDescription = "Deli & \"fresh\" counter, every day"; // whole, beyond 29 characters
  deli->m_Fields = {MakeField(1, 10, 300, 400, 250),
                    CField{}, // empty: no element
                    MakeField(kUsageBarcode, 20, 200, 300, 100, '2', 0, 3, 3),
                    MakeField(kUsageLine, 10, 90, 580, 88, '4', 2),
                    MakeField(kUsageLogo, 7, 830, 495, 40, '3', 'D', kLargePanelLogo)};
  Put(family, std::move(deli));
  auto last = std::make_unique<CLabel>();
  last->m_nNumber = 103;
  Put(family, std::move(last));
  // 103 is the highest number P7000 takes, so this label is left out of the file without failing
  // the save.
  auto beyond = SampleLabel(104);
  Put(family, std::move(beyond));

  const std::string path = Path("golden.xml");
  ASSERT_EQ(SaveTo(path), 1);
  EXPECT_EQ(Section(path), kGolden);
  EXPECT_EQ(GetFileVersionIndex(path, "F", nullptr, nullptr), gen::kP7000);
}

TEST_F(LabelXml, EveryXmlGenerationReadsWhatItWrites)
{
  for (int index = gen::kP7000; index <= gen::kP7700; ++index) {
    SCOPED_TRACE(index);
    CFMT_P7000& family = Xml(index);
    Put(family, SampleLabel(0));
    // Fonts outside the font characters: none for a barcode, a width for a
    // box whose type is no number's.
    auto label = SampleLabel(55);
    label->m_Fields.push_back(MakeField(kUsageBarcode, 320, 200, 590, 100, '2', 0, 1));
    label->m_Fields.push_back(MakeField(kUsageBox, 5, 600, 590, 5, '1', 2));
    Put(family, std::move(label));
    const std::string path = Path("walk.xml");
    ASSERT_EQ(SaveTo(path), 1);
    const FormatBucket read = LoadAny(path, index);
    ASSERT_EQ(read.size(), 2u);
    // The header byte and header values have no place in XML.
    EXPECT_TRUE(SameLabel(*read.at(55), *family.Formats().at(55), false));
    EXPECT_EQ(read.at(55)->m_nHeaderByte, 0);
    // The file has only the width; the rectangle is built from it on reading, with the greatest
    // length.
    EXPECT_EQ(read.at(55)->m_rcLabel, CRect(0, 0, 597, CLabel::MaxLabelLength()));
  }
  // P7100 reads P7000's files as the generation before, and writes the same
  // section when it saves down.
  CFMT_P7000& p7000 = Xml(gen::kP7000);
  Put(p7000, SampleLabel(8));
  const std::string older = Path("p7000.xml");
  ASSERT_EQ(SaveTo(older), 1);
  // The P7000 family ends here with its converter; from now on only the file it saved is used.
  CFMT_P7000& p7100 = Xml(gen::kP7100);
  ASSERT_EQ(LoadFrom(older, false), 0);
  ASSERT_EQ(p7100.Formats().count(8), 1u);
  const std::string down = Path("down.xml");
  ASSERT_EQ(SaveTo(down, 1), 1);
  EXPECT_EQ(GetFileVersionIndex(down, "F", nullptr, nullptr), gen::kP7000);
  EXPECT_EQ(Section(down), Section(older));
}

TEST_F(LabelXml, ReadingBoundsAndDefaultsEveryValue)
{
  std::string fields;
  // 52 fields, two more than a format keeps, each marked by its XLeft so that the last one kept
  // can be told. They have no Font, which gives 'D'.
  for (int i = 0; i < 52; ++i)
    fields += "<Field Usage=\"1\" Type=\"1\" XLeft=\"" + std::to_string(i) + "\"/>";
  // The first format has no Ref and values out of range; the second has too many fields and no
  // Width, which gives 597; the third has Width 0, which is kept and not replaced by 597.
  const std::string path = Document(
    "<LabelFile><LabelFormats>"
    "<LabelFormat Rotation=\"5\" Width=\"900\" Description=\"A description of thirty-five chars.\"><Fields>"
    "<Field Usage=\"95\" Rotation=\"7\" Type=\"4\" XLeft=\"70000\" YTop=\"-3\" XRight=\"12\" YBottom=\"8\" "
    "Font=\"12\" Parameter=\"300\"/>"
    "<Field Usage=\"2\" Type=\"1\" Font=\"Z\"/>"
    "<Field Usage=\"3\" Type=\"12\" Font=\"0\"/>"
    "<Field Usage=\"4\" Type=\"4\" Font=\"0\"/>"
    "<Field Usage=\"10\" Type=\"2\" Font=\"\"/>"
    "<Other/>"
    "</Fields></LabelFormat>"
    "<LabelFormat Ref=\"7\">" "<Fields>" + fields + "</Fields></LabelFormat>"
    "<LabelFormat Ref=\"8\" Width=\"0\"/>"
    "</LabelFormats></LabelFile>");
  CFMT_P7000& family = Xml(gen::kP7000);
  ASSERT_EQ(LoadFrom(path), 0);
  // Without its Ref a format takes the largest number.
  ASSERT_EQ(family.Formats().count(103), 1u);
  const CLabel& first = *family.Formats().at(103);
  EXPECT_EQ(first.m_nRotation, 2);
  EXPECT_EQ(first.m_nWidth, 597u) << "no wider than the head";
  EXPECT_EQ(family.Formats().at(7)->m_nWidth, 597u) << "none given";
  EXPECT_EQ(family.Formats().at(8)->m_nWidth, 0u) << "none, as the built-in formats have";
  EXPECT_EQ(first.m_strDescription, "A description of thirty-five ");
  ASSERT_EQ(first.m_Fields.size(), 5u) << "not filled up";
  const CField& bounded = first.m_Fields[0];
  EXPECT_EQ(bounded.m_nUsage, 90);
  EXPECT_EQ(bounded.m_nRotation, 3);
  EXPECT_EQ(bounded.m_nFont, 12) << "type '4': a number";
  EXPECT_EQ(bounded.m_nParameter, 255);
  // Each edge is bounded by itself to 0 to 65535: 70000 becomes 65535 and -3 becomes 0. The edges
  // are not put in order, so the left one may lie beyond the right.
  EXPECT_EQ(bounded.m_rcField, CRect(65535, 8, 12, 0));
  EXPECT_EQ(first.m_Fields[1].m_nFont, 'X') << "a font character beyond 'X'";
  EXPECT_EQ(first.m_Fields[2].m_nType, '1') << "the type's first character";
  EXPECT_EQ(first.m_Fields[2].m_nFont, '1');
  // What Font 0 means depends on the type: here it is a number raised to 1, in the field before it
  // a character raised to '1', which is 49.
  EXPECT_EQ(first.m_Fields[3].m_nFont, 1);
  EXPECT_EQ(first.m_Fields[4].m_nFont, 0) << "an empty Font, as a barcode without a font is written";
  // The first 50 fields of a format, in document order.
  const CLabel& seven = *family.Formats().at(7);
  ASSERT_EQ(seven.m_Fields.size(), 50u);
  EXPECT_EQ(seven.m_Fields[49].m_rcField.left, 49);
  EXPECT_EQ(seven.m_Fields[49].m_nFont, 'D');
}

TEST_F(LabelXml, FiftyFieldsAndTwentyNineCharactersAtMost)
{
  CFMT_P7000& family = Xml(gen::kP7100);
  auto label = SampleLabel(3);
  label->m_strDescription = std::string(35, 'd');
  label->m_Fields.assign(60, MakeField(1, 10, 300, 400, 250));
  label->m_Fields[10].m_nUsage = 0;
  Put(family, std::move(label));
  const std::string path = Path("limits.xml");
  ASSERT_EQ(SaveTo(path), 1);
  const std::string section = Section(path);
  std::size_t fields = 0;
  // The space after the name keeps the Fields element from being counted.
  for (std::size_t at = section.find("<Field "); at != std::string::npos; at = section.find("<Field ", at + 1))
    ++fields;
  // The limit counts entries before the empty ones are left out: the first 50 of the 60, less the
  // empty one at index 10, give 49. The 51st does not move up.
  EXPECT_EQ(fields, 49u);
  EXPECT_NE(section.find("Description=\"" + std::string(35, 'd') + "\""), std::string::npos);
  const FormatBucket read = LoadAny(path, gen::kP7100);
  // The text has all 35 characters; the cut to 29 comes on reading.
  EXPECT_EQ(read.at(3)->m_strDescription, std::string(29, 'd'));
  EXPECT_EQ(read.at(3)->m_Fields.size(), 49u);
}

TEST_F(LabelXml, AnEmptyBucketWritesNoSection)
{
  Xml(gen::kP7000);
  const std::string path = Path("empty.xml");
  ASSERT_EQ(SaveTo(path), 1);
  EXPECT_EQ(ReadAll(path).find("LabelFile"), std::string::npos);
  // A new converter for the load, which takes a file without the section as no error.
  Xml(gen::kP7000);
  EXPECT_EQ(LoadFrom(path), 0);
}

TEST_F(LabelXml, ADocumentThatBreaksOffChangesNothing)
{
  // Format 4 is complete and closed, so a reader that stored each format as it ended would already
  // have replaced the label held.
  const std::string good = "<LabelFile><LabelFormats><LabelFormat Ref=\"4\" Description=\"New\"><Fields/></LabelFormat>";
  const std::string broken = Path("broken.xml");
  // The last 8 characters are the root's end tag and the newline, so the text stops just after the
  // format's end tag.
  WriteAll(broken, ReadAll(Document(good)).substr(0, ReadAll(Document(good)).size() - 8));
  CFMT_P7000& family = Xml(gen::kP7000);
  Put(family, SampleLabel(4));
  EXPECT_EQ(LoadFrom(broken), kLoadDataError);
  ASSERT_EQ(family.Formats().size(), 1u);
  EXPECT_TRUE(SameLabel(*family.Formats().at(4), *SampleLabel(4)));
}

// Every value the section bounds, cuts, defaults or leaves out, and fonts
// that read back otherwise than they were held: worked out without the text
// they must come out as the section written and read gives them.
TEST_F(LabelXml, TheSectionWorkedOutWithoutItsTextGivesWhatTheTextGives)
{
  CFMT_P7000& family = Xml(gen::kP7100);
  const int highest = family.GetOwner()->Limits().maxLabelFormats;
  // Keeps highest + 1 within a BYTE; 256 would wrap to 0, the number of another label here.
  ASSERT_LT(highest, 255);
  auto odd = SampleLabel(5);
  // Rotation and width are over their bounds of 2 and 597. The description below has a control
  // character, bytes above 127 and markup characters, and is 49 characters long where 29 are read.
  odd->m_nRotation = 9;
  odd->m_nWidth = 4000;
  odd->m_nHeaderByte = 3;
  odd->m_strDescription = std::string("\x01\xE9t\xE9 <&> ") + std::string(40, 'x');
  // Values outside their ranges, fonts below and above the font characters, an empty field and a
  // type of 0. The last field's tab and newline are a case of their own: XML reads such
  // characters, when they stand plainly in an attribute, as spaces.
  odd->m_Fields = {
    MakeField(95, -20, 70000, 12, 8, '4', 0, 255, 7),
    MakeField(2, 1, 2, 3, 4, '1', 'Z'),
    MakeField(3, 1, 2, 3, 4, '1', '0'),
    MakeField(0, 1, 2, 3, 4),
    MakeField(kUsageLine, 1, 2, 3, 4, '2', 0),
    MakeField(kUsageBox, 1, 2, 3, 4, '2', 0xC8),
    MakeField(kUsageBarcode, 1, 2, 3, 4, '2', 0),
    MakeField(4, 1, 2, 3, 4, 0, 'D'),
    MakeField(5, 1, 2, 3, 4, 0xE9, 0xF0),
    MakeField(6, 1, 2, 3, 4, '\t', '\n'),
  };
  family.Formats()[5] = std::move(odd);
  auto cut = SampleLabel(0);
  // The length is given because the literal would otherwise end at its zero byte, leaving ab.
  cut->m_strDescription = std::string("ab\0cd", 5);
  cut->m_Fields.assign(60, MakeField(1, 5, 6, 7, 8));
  cut->m_Fields[3].m_nUsage = 0;
  family.Formats()[0] = std::move(cut);
  // Under a key of its own, a format read back takes the place of the one
  // written before it with the same number.
  family.Formats()[7] = SampleLabel(7);
  auto again = SampleLabel(7);
  again->m_strDescription = "second seven";
  family.Formats()[9] = std::move(again);
  family.Formats()[10] = std::make_unique<CLabel>();
  family.Formats()[10]->m_nNumber = 10;
  // A bucket may hold a number without a label; nothing is written for it.
  family.Formats()[11] = nullptr;
  family.Formats()[static_cast<WORD>(highest + 1)] = SampleLabel(static_cast<BYTE>(highest + 1));

  const std::string path = Path("through.xml");
  ASSERT_EQ(SaveTo(path), 1);
  const FormatBucket read = LoadAny(path, gen::kP7100);
  FormatBucket projected;
  ASSERT_TRUE(labelfmt::ProjectLabelFile(family.Formats(), highest, projected, static_cast<BYTE>(highest)));
  ASSERT_EQ(projected.size(), read.size());
  // Labels 0, 5, 7 and 10 remain: key 9 holds a second number 7, key 11 has no label, and highest
  // + 1 is beyond the limit.
  EXPECT_EQ(projected.size(), 4u);
  for (const auto& [number, label] : read) {
    SCOPED_TRACE(number);
    ASSERT_EQ(projected.count(number), 1u);
    const CLabel& worked = *projected.at(number);
    // The header extras are compared as well, so the working-out must drop what XML has no place
    // for, such as label 5's header byte 3, which reads back as 0.
    EXPECT_TRUE(SameLabel(worked, *label));
    EXPECT_EQ(worked.m_rcLabel, label->m_rcLabel);
    EXPECT_EQ(worked.m_nMaxLength, label->m_nMaxLength);
  }
  EXPECT_EQ(projected.at(7)->m_strDescription, "second seven");

  // No label, no section: the text decides.
  FormatBucket none;
  EXPECT_FALSE(labelfmt::ProjectLabelFile(FormatBucket(), highest, none, static_cast<BYTE>(highest)));
}

TEST_F(LabelXml, P7000ReadsAndWritesTheDatabaseFilesOfP6400)
{
  CFMT_00001& p6400 = Formats(gen::kP6400);
  Put(p6400, SampleLabel(6));
  const std::string database = Path("p6400.mdb");
  ASSERT_EQ(SaveTo(database), 1);

  CFMT_P7000& family = Xml(gen::kP7000);
  ASSERT_EQ(LoadFrom(database, false), 0);
  ASSERT_EQ(family.Formats().count(6), 1u);
  EXPECT_EQ(family.Formats().at(6)->m_Fields.size(), 50u);
  const std::string down = Path("down.mdb");
  ASSERT_EQ(SaveTo(down, 1), 1);
  EXPECT_EQ(GetFileVersionIndex(down, "F", nullptr, nullptr), gen::kP6400);
  // The bytes match only if the header values and the empty entries' zero fonts survive the
  // passage; a new field's 'D' in their place would change byte 11 of each empty entry.
  EXPECT_EQ(ReadFormatFile(down).rows.at(0).data, ReadFormatFile(database).rows.at(0).data);
}

} // namespace
