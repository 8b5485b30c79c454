// Key layouts in the KeyboardFile section of an XML data file: the golden
// section, what saving down and the LK series leave out, attributes with
// their defaults and bounds, design files of any bytes, documents that
// cannot be read, and the section worked out without its text.
#include "convert/keyboard/KeyboardDesignFile.h"
#include "convert/keyboard/KeyboardXmlSection.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tztest;
using namespace keyboard;

// Positions without a key have no Button, and neither has position 65 of the fixed keyboard, whose
// type is 255. A key without a value has an empty Val. The value at position 19 is
// 0x0102030405060708 in decimal. The first line is not indented because Section cuts the text from
// the start tag on.
const char* const kGoldenSection = R"(<KeyboardFile>
    <!--This file contains a list of Keyboards-->
    <Keyboards>
      <Keyboard ID="2" Description="Fixed 65" Type="3" ButtonText="1" SortOrder="0" ButtonSize="2" NumberOfButtons="65">
        <Buttons>
          <Button Position="1" Status="0" Type="46" Val="0"/>
          <Button Position="19" Status="9" Type="12" Val="72623859790382856"/>
        </Buttons>
      </Keyboard>
      <Keyboard ID="7" Description="Fruit" Type="1" ButtonText="1" SortOrder="0" ButtonSize="2" NumberOfButtons="5">
        <Buttons>
          <Button Position="1" Status="2" Type="1" Val="4711"/>
          <Button Position="2" Status="0" Type="13" Val=""/>
          <Button Position="3" Status="1" Type="29" Val="7" LotNumber="LOT-42" GTIN="12345678901234"/>
          <Button Position="4" Status="0" Type="66" Val="5"/>
          <Button Position="5" Status="0" Type="69" Val="6"/>
        </Buttons>
        <KeyboardDesignFile><![CDATA[<k/>]]></KeyboardDesignFile>
      </Keyboard>
    </Keyboards>
  </KeyboardFile>)";

// Both SaveSamples and Load call Keys, which replaces m_converter. Whatever was taken from the
// earlier converter must therefore not be used after the next call of either.
class KeyboardXml : public KeyboardFixture {
protected:
  // The section of a saved file, from its start tag to its end tag.
  static std::string Section(const std::string& text)
  {
    // The start is sought without its closing bracket, so attributes on the tag would not hide it.
    // A missing tag at either end gives an empty string, which callers have to tell apart from a
    // section that merely lacks some text.
    const std::size_t start = text.find("<KeyboardFile");
    const std::size_t end = text.find("</KeyboardFile>");
    if (start == std::string::npos || end == std::string::npos)
      return {};
    return text.substr(start, end + std::strlen("</KeyboardFile>") - start);
  }

  std::string SaveSamples(int index, int downgrade = 0, int action = 0, KEYBucket bucket = Samples())
  {
    // The downgrade counts generations below index: 0 writes the format of index itself, 1 the one
    // before it. The path is the same on every call, so a later save replaces the file of an
    // earlier one.
    CKEY_P5200& family = Keys(index, action);
    family.FillKEYBucket(bucket);
    const std::string path = Path("keys.xml");
    // Saving reports success with 1, whereas loading reports it with 0.
    EXPECT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'G', nullptr, downgrade), 1);
    return path;
  }

  // A document whose root holds body.
  std::string Document(const std::string& body)
  {
    // The root gets the namespace and file type from the constants and functions of the XML code
    // itself, so a test body is judged by its keyboards and not by its envelope. Each call
    // overwrites the previous document.
    const std::string path = Path("in.xml");
    WriteAll(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Root xmlns=\"") +
                     xmlNameSpaceURIStr + "\" FileType=\"" + CXmlWriter::GetXmlFileType('G') + "\">" + body +
                     "</Root>\n");
    return path;
  }

  // The keyboards a family of index loads from path (own generation), and the result.
  KEYBucket Load(const std::string& path, int index = gen::kP7300, int expected = 0)
  {
    // The last argument of the load, 1, stands for a file of the converter's own generation; 0
    // reads one of the generation before.
    CKEY_P5200& family = Keys(index);
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'G', nullptr, 1), expected);
    // A copy is returned because the family's bucket belongs to a converter that the next Keys
    // call replaces.
    return CopyOf(family.Bucket());
  }

  // The one keyboard a Keyboard element of body gives.
  COMBINED LoadOne(const std::string& keyboard, int index = gen::kP7300)
  {
    const KEYBucket read = Load(Document("<KeyboardFile><Keyboards>" + keyboard + "</Keyboards></KeyboardFile>"), index);
    EXPECT_EQ(read.size(), 1u);
    // EXPECT_EQ does not end the function, so an empty result needs its own return: begin() of an
    // empty bucket must not be dereferenced.
    return read.empty() ? COMBINED{} : *read.begin()->second;
  }
};

} // namespace

// Three generations must write the same text to the letter, and each must read its own file back.
TEST_F(KeyboardXml, GoldenSection)
{
  for (const int index : {gen::kP7200, gen::kP7300, gen::kP7700}) {
    SCOPED_TRACE(index);
    const std::string path = SaveSamples(index);
    EXPECT_EQ(Section(ReadAll(path)), kGoldenSection);
    XMLPROGRAMINFO info;
    ASSERT_TRUE(CXmlReader::GetProgramInfo(path.c_str(), info, nullptr, 0));
    EXPECT_EQ(info.fileType, 'G');
    EXPECT_EQ(info.protocol, GetAVersionShort(index, VERTYPE_PROTOCOL));
    // Read back, the empty positions are empty and nothing else changed.
    KEYBucket expected = Samples();
    // The key of type 255 at position 65 was not written, so it returns empty. The array keeps its
    // 66 places, since the declared 65 and position 0 determine its length.
    expected.at(KeyboardBucketKey(2, 3))->Buttons[65] = KEYSTRUC{};
    EXPECT_TRUE(SameBucket(Load(path, index), expected));
  }
}

// Saving down removes the key types that the older generation does not have, and actions 6 and 11
// keep only the fixed keyboards. The samples hold types 66 and 69 but neither 71 nor 72, so those
// two are tested with a keyboard of their own at the end.
TEST_F(KeyboardXml, SavingDownAndForTheLKSeriesLeavesOut)
{
  struct Case {
    const char* what;
    int index;
    int downgrade;
    int action;
    std::vector<const char*> absent;
    std::vector<const char*> present;
  };
  const Case cases[] = {
    {"P7200 for P7100: 68 to 70", gen::kP7200, 1, 0, {R"(Type="69")"}, {R"(Type="66")", R"(ID="7")"}},
    {"P7300 for P7200: 71, 72 go, 69 stays", gen::kP7300, 1, 0, {}, {R"(Type="69")"}},
    {"P7100 for P7000: nothing", gen::kP7100, 1, 0, {}, {R"(Type="69")", R"(Type="66")"}},
    {"LK series: only fixed keyboards", gen::kP7300, 0, 6, {R"(ID="7")", R"(Type="69")"}, {R"(ID="2")"}},
    {"LK series, action 11", gen::kP7300, 0, 11, {R"(ID="7")"}, {R"(ID="2")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string section = Section(ReadAll(SaveSamples(c.index, c.downgrade, c.action)));
    // Without this stop, an empty section would satisfy every check for absent text.
    ASSERT_FALSE(section.empty());
    for (const char* text : c.absent)
      EXPECT_EQ(section.find(text), std::string::npos) << text;
    for (const char* text : c.present)
      EXPECT_NE(section.find(text), std::string::npos) << text;
  }
  // Keys P7300 added, saved down to P7200.
  KEYBucket bucket;
  Put(bucket, Keyboard(9, 1, "new keys", {Button(0, 0), Button(71, 1), Button(72, 2), Button(3, 3)}, 3));
  const std::string down = Section(ReadAll(SaveSamples(gen::kP7300, 1, 0, std::move(bucket))));
  EXPECT_EQ(down.find(R"(Type="71")"), std::string::npos);
  EXPECT_EQ(down.find(R"(Type="72")"), std::string::npos);
  // Dropping positions 1 and 2 does not move the others up: the key at position 3 is still written
  // as position 3.
  EXPECT_NE(down.find(R"(Position="3" Status="0" Type="3")"), std::string::npos);
}

TEST_F(KeyboardXml, NothingIsWrittenForNoKeyboards)
{
  // The name is sought without brackets, so neither a start tag, an end tag nor an empty element
  // may remain.
  const std::string path = SaveSamples(gen::kP7300, 0, 0, KEYBucket{});
  EXPECT_EQ(ReadAll(path).find("KeyboardFile"), std::string::npos);
  // A keyboard of one position has no Buttons element.
  KEYBucket one;
  // The button at position 0 has type 5 and so is not empty, yet with 0 declared positions it is
  // not written.
  Put(one, Keyboard(3, 2, "one", {Button(5, 5)}, 0));
  const std::string section = Section(ReadAll(SaveSamples(gen::kP7300, 0, 0, std::move(one))));
  EXPECT_NE(section.find(R"(ID="3")"), std::string::npos);
  EXPECT_EQ(section.find("<Buttons"), std::string::npos);
}

// A missing ID and one that is too large both become 999999, while 0 becomes 1. Types above 3
// become 3 and an unreadable one 0; the button size is 1 when missing and at most 4.
TEST_F(KeyboardXml, AttributesTakeTheirDefaultsAndBounds)
{
  struct Case {
    const char* what;
    std::string keyboard;
    DWORD id;
    BYTE type;
    BYTE buttonSize;
    WORD numberOfButtons;
    std::size_t buttons;
  };
  // For a fixed keyboard the ID is the model, and the model limits the number of keys: 90 becomes
  // 65 for model 2. In the case with type 7 the type is first bounded to 3, so the 3 declared
  // buttons fall to 0. An empty Buttons element is enough to create the array, 65 + 1 places,
  // whereas without the element it stays empty.
  const Case cases[] = {
    {"no button size, no number of buttons: a touch keyboard's 24", R"(<Keyboard ID="12" Type="1"/>)", 12, 1, 1, 24, 0},
    {"the fixed keyboard of model 2: 65 keys", R"(<Keyboard ID="2" Type="3"><Buttons/></Keyboard>)", 2, 3, 1, 65, 66},
    {"more keys than model 2 has", R"(<Keyboard ID="2" Type="3" NumberOfButtons="90"/>)", 2, 3, 1, 65, 0},
    {"a model without keys", R"(<Keyboard ID="6" Type="3" NumberOfButtons="9"/>)", 6, 3, 1, 0, 0},
    {"values beyond their bounds", R"(<Keyboard ID="0" Type="7" ButtonSize="9" NumberOfButtons="3"/>)", 1, 3, 4, 0,
     0},
    {"an ID too large, an unreadable type", R"(<Keyboard ID="1000000" Type="x" NumberOfButtons="2"/>)", 999999, 0, 1,
     2, 0},
    {"no ID", R"(<Keyboard Type="2"/>)", 999999, 2, 1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const COMBINED k = LoadOne(c.keyboard);
    EXPECT_EQ(k.Template.ID, c.id);
    EXPECT_EQ(k.Template.Type, c.type);
    EXPECT_EQ(k.Template.ButtonSize, c.buttonSize);
    EXPECT_EQ(k.Template.NumberOfButtons, c.numberOfButtons);
    EXPECT_EQ(k.Buttons.size(), c.buttons);
  }

  // Models 8 to 11 have keys from P7000 on.
  EXPECT_EQ(LoadOne(R"(<Keyboard ID="8" Type="3"/>)", gen::kP7000).Template.NumberOfButtons, 84);
  // The 34 characters are cut to 30, which leaves room for the terminator in the 31 bytes.
  const COMBINED text = LoadOne(R"(<Keyboard ID="5" Description="0123456789012345678901234567890123"/>)");
  EXPECT_STREQ(text.Template.Description, "012345678901234567890123456789");
}

TEST_F(KeyboardXml, ButtonsFindTheirPositions)
{
  // Buttons are placed by their Position and not by their order in the text, and one without a
  // Position goes to 0. Three declared buttons would make four places; position 6 extends that to
  // seven. Status 300 stops at 255, and a GTIN of 15 digits at the largest number of 14.
  const COMBINED k = LoadOne(
    R"(<Keyboard ID="4" Type="1" NumberOfButtons="3"><Buttons>)"
    R"(<Button Position="2" Status="300" Type="29" LotNumber="ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" GTIN="100000000000000"/>)"
    R"(<Button Position="6" Type="12" Val="18446744073709551615"/>)"
    R"(<Button Type="5" Val="9"/>)"
    R"(<Button Position="1" Type="7" Val=""/>)"
    R"(</Buttons></Keyboard>)");
  ASSERT_EQ(k.Buttons.size(), 7u) << "a position above the declared ones enlarges the array";
  EXPECT_EQ(k.Buttons[0].Type, 5);
  EXPECT_EQ(k.Buttons[0].Val, 9u);
  EXPECT_EQ(k.Buttons[1].Val, kNoValue) << "an empty value is none";
  EXPECT_EQ(k.Buttons[2].Status, 255);
  EXPECT_STREQ(k.Buttons[2].LotNumber, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_EQ(k.Buttons[2].GTIN, 99999999999999u);
  EXPECT_EQ(k.Buttons[2].Val, kNoValue) << "a missing value is none";
  EXPECT_EQ(k.Buttons[3].Type, 0) << "positions without a Button stay empty";
  EXPECT_EQ(k.Buttons[6].Type, 12);
}

namespace {

// A plain layout file of about length bytes, two-byte characters throughout.
std::vector<BYTE> LongLayout(std::size_t length)
{
  // A line has 23 bytes, an odd number, so the two-byte character falls on even and odd offsets in
  // turn and a cut at a fixed length is likely to meet one.
  const std::string line = "<key caption=\"caf\xC3\xA9\"/>\n";
  std::string text = "<layout>\n";
  while (text.size() < length)
    text += line;
  text += "</layout>\n";
  return std::vector<BYTE>(text.begin(), text.end());
}

} // namespace

TEST(KeyboardDesignFileSections, ALongTextGoesInShortPiecesNeverSplitInACharacter)
{
  // The text has 14 bytes, with characters of one, two, three and four bytes. The literal is
  // broken up because a hex escape takes in every hex digit that follows: the c after A9 would
  // otherwise become part of it.
  const std::string text = "ab\xC3\xA9" "c\xE2\x82\xAC" "d\xF0\x9F\x98\x80" "e";
  // Within one node's length: the text as it is.
  for (const std::size_t oneNode : {text.size(), std::size_t{100}}) {
    // Up to the length of one node the text stays whole, even though the piece length of 4 is far
    // shorter.
    const std::vector<std::string_view> whole = DesignFileSections(text, oneNode, 4);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], text);
  }
  // An empty text still gives one section and not an empty list.
  EXPECT_EQ(DesignFileSections("", 0, 4).size(), 1u);
  // 4 is the smallest useful piece length, because a UTF-8 character can take four bytes.
  for (const std::size_t most : {std::size_t{4}, std::size_t{5}, std::size_t{7}}) {
    SCOPED_TRACE(most);
    std::string joined;
    // One byte less than the text's length is the largest node length that still forces a split.
    for (const std::string_view section : DesignFileSections(text, text.size() - 1, most)) {
      EXPECT_LE(section.size(), most);
      EXPECT_FALSE(section.empty());
      // Every piece starts a character.
      EXPECT_NE(static_cast<unsigned char>(section.front()) & 0xC0, 0x80);
      joined += section;
    }
    // Joined in order, the pieces must give the text again, with nothing lost or repeated at a
    // cut.
    EXPECT_EQ(joined, text);
  }
}

TEST_F(KeyboardXml, DesignFilesOfAnyBytesComeBackWhole)
{
  std::vector<BYTE> allBytes;
  for (int b = 0; b < 256; ++b)
    allBytes.push_back(static_cast<BYTE>(b));
  // strlen ends at the first zero byte, so the file with a zero at its end gets that byte added
  // separately.
  const auto bytes = [](const char* text) { return std::vector<BYTE>(text, text + std::strlen(text)); };
  std::vector<BYTE> withNul = bytes("<layout/>");
  withNul.push_back(0);
  // Base64 is expected where text could not carry the bytes. An XML parser turns CR LF into LF,
  // XML 1.0 has no zero character, "]]>" would end the CDATA section early, and E9 alone is not
  // UTF-8. Length is no reason for it: the long layout remains text.
  const struct {
    const char* what;
    std::vector<BYTE> file;
    bool asText;
  } cases[] = {
    {"a plain layout file", bytes("<?xml version=\"1.0\"?>\n<layout keys=\"12\">\xC3\xA9</layout>\n"), true},
    {"Windows line ends", bytes("<layout>\r\n</layout>\r\n"), false},
    {"every byte value", allBytes, false},
    {"a zero byte at the end", withNul, false},
    {"the end of a CDATA section inside", bytes("a]]>b"), false},
    {"no UTF-8", bytes("caf\xE9"), false},
    // Longer than libxml2 takes in one text node (10,000,000 bytes).
    {"a layout longer than one node holds", LongLayout(10500000), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KEYBucket bucket;
    auto k = Keyboard(8, 1, "design", {}, 0);
    k->DesignFile = c.file;
    Put(bucket, std::move(k));
    const std::string path = SaveSamples(gen::kP7300, 0, 0, std::move(bucket));
    const std::string section = Section(ReadAll(path));
    // Both sides are truth values: the encoding attribute has to be missing exactly when the file
    // is expected as text.
    EXPECT_EQ(section.find(R"(encoding="base64Binary")") == std::string::npos, c.asText);
    const KEYBucket back = Load(path);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.begin()->second->DesignFile, c.file);
  }
}

// A load takes all or nothing. In the first document keyboard 1 is in order and only the design
// file of keyboard 2 cannot be decoded, yet neither may arrive, and the keyboard held before must
// still be there.
TEST_F(KeyboardXml, ADocumentThatCannotBeReadLoadsNothing)
{
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
    {"a design file that is no Base64",
     R"(<KeyboardFile><Keyboards><Keyboard ID="1" Type="1"/><Keyboard ID="2" Type="1">)"
     R"(<KeyboardDesignFile encoding="base64Binary"><![CDATA[#not base64#]]></KeyboardDesignFile>)"
     R"(</Keyboard></Keyboards></KeyboardFile>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CKEY_P5200& family = Keys(gen::kP7300);
    family.Store(Keyboard(99, 1, "held", {}, 0));
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(Document(c.body).c_str(), 'G', nullptr, 1), 6);
    ASSERT_EQ(family.Bucket().size(), 1u);
    EXPECT_EQ(family.Bucket().begin()->first, KeyboardBucketKey(99, 1));
  }

  // A file cut off inside its keyboards.
  const std::string whole = ReadAll(SaveSamples(gen::kP7300));
  const std::string path = Path("cut.xml");
  // The cut falls after the first three characters of the first closing Keyboard tag, so one
  // keyboard has been read almost to its end when the text stops.
  WriteAll(path, whole.substr(0, whole.find("</Keyboard>") + 3));
  CKEY_P5200& family = Keys(gen::kP7300);
  EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'G', nullptr, 1), 6);
  EXPECT_TRUE(family.Bucket().empty());
}

TEST_F(KeyboardXml, AFileCutAnywhereInABase64DesignFileLoadsNothing)
{
  // A zero byte makes the design file Base64 text.
  KEYBucket bucket;
  auto k = Keyboard(8, 1, "design", {}, 0);
  k->DesignFile = {'<', 'k', '/', '>', 0, 'x'};
  Put(bucket, std::move(k));
  const std::string whole = ReadAll(SaveSamples(gen::kP7300, 0, 0, std::move(bucket)));
  const std::size_t from = whole.find("<KeyboardDesignFile");
  // This also covers a missing design file: from would then be npos, and the search from there
  // finds nothing.
  ASSERT_NE(whole.find("base64Binary", from), std::string::npos);
  const std::string path = Path("cut.xml");
  // The loop begins right before the design file's start tag and ends before the file's last
  // bracket, so no cut leaves a complete document. Each round takes a new converter, so an empty
  // bucket shows that this very load stored nothing.
  for (std::size_t cut = from; cut < whole.rfind('>'); ++cut) {
    SCOPED_TRACE(whole.substr(from, cut - from));
    WriteAll(path, whole.substr(0, cut));
    CKEY_P5200& family = Keys(gen::kP7300);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'G', nullptr, 1), 6);
    ASSERT_TRUE(family.Bucket().empty());
  }
}

// P7000 reads the generation before (P6400) from its database file and
// writes it there when saving down; from P7100 both are XML.
// Every value the section bounds, cuts, defaults or leaves out, in saves up,
// down and for the LK series: worked out without the text they must come
// out as the section written and read gives them.
TEST_F(KeyboardXml, TheSectionWorkedOutWithoutItsTextGivesWhatTheTextGives)
{
  KEYBucket bucket = Samples();
  // The projection declines keyboards with a design file, as checked at the end, so the samples
  // give theirs up here.
  for (auto& [key, k] : bucket)
    k->DesignFile.clear();
  // The description combines bytes outside ASCII, characters that XML must escape, a control
  // character and too great a length.
  auto odd = Keyboard(12, 1, "\xE9t\xE9 <&> \x01 and more than thirty characters", {}, 3);
  odd->Template.ButtonText = 7;
  odd->Template.SortOrder = 5;
  odd->Template.ButtonSize = 9;
  // Six buttons stand against 3 declared, so positions 4 and 5 lie beyond the head's number. Type
  // 69 at position 4 also has to go when P7200 is saved down.
  odd->Buttons = {Button(0, 0), Button(1, 4711, 255), LotButton("\xE9 lot of more than thirty characters", ~0ULL),
                  Button(5, 9), Button(69, 6), Button(12, keyboard::kNoValue)};
  CopyFixedText(odd->Buttons[3].LotNumber, "not a lot key");
  odd->Buttons[3].GTIN = 55;
  Put(bucket, std::move(odd));
  Put(bucket, Keyboard(13, 1, "one button", {Button(1, 1)}, 0));
  Put(bucket, Keyboard(14, 1, "many declared", {Button(0, 0), Button(2, 2)}, 5000));
  // Read back under the key of another: the later one takes its place.
  Put(bucket, Keyboard(5000000, 2, "too large an ID", {Button(0, 0), Button(3, 3)}, 2));
  Put(bucket, Keyboard(999999, 2, "the largest ID", {Button(0, 0), Button(4, 4)}, 2));
  // Type 9 is read back as 3, so this keyboard returns as a fixed one and under a different bucket
  // key.
  Put(bucket, Keyboard(20, 9, "beyond the types", {Button(0, 0), Button(6, 6)}, 1));

  struct Case {
    const char* what;
    int index;
    int downgrade;
    int action;
  };
  for (const Case c : {Case{"up", gen::kP7300, 0, 0}, Case{"down, dropping later keys", gen::kP7200, 1, 0},
                       Case{"for the LK series", gen::kP7300, 0, 6}}) {
    SCOPED_TRACE(c.what);
    const std::string path = SaveSamples(c.index, c.downgrade, c.action, CopyOf(bucket));
    const auto* saved = dynamic_cast<const CKEY_P5200*>(m_converter->GetKeyboardBaseClass());
    ASSERT_NE(saved, nullptr);
    // Generation indexes follow one another, so subtracting the downgrade gives the generation of
    // the file, which is also the one that reads it back.
    const int written = c.index - c.downgrade;
    SectionWrite how;
    how.dataGeneration = c.index;
    how.writtenGeneration = written;
    how.fixedOnly = c.action == 6;
    KEYBucket projected;
    // This has to come before the Load below, which replaces the converter that saved was taken
    // from.
    ASSERT_TRUE(ProjectKeyboardSection(saved->Bucket(), how, written, projected));
    const KEYBucket read = Load(path, written);
    // Two empty buckets would compare as equal, so the reading must have found something.
    EXPECT_FALSE(read.empty());
    EXPECT_TRUE(SameBucket(projected, read));
  }

  // A design file, and no keyboard at all: the text decides.
  KEYBucket none;
  SectionWrite how;
  how.dataGeneration = how.writtenGeneration = gen::kP7300;
  // The samples are used here with the touch keyboard's design file still in place, which is
  // enough for a refusal. A refused projection also leaves its output empty.
  EXPECT_FALSE(ProjectKeyboardSection(Samples(), how, gen::kP7300, none));
  EXPECT_FALSE(ProjectKeyboardSection(KEYBucket(), how, gen::kP7300, none));
  EXPECT_TRUE(none.empty());
}

TEST_F(KeyboardXml, TheGenerationBelowP7000IsADatabaseFile)
{
  // The format follows the generation written and not the file name: P7000 saved down by one gives
  // a database, although the path ends in xml.
  const std::string db = SaveSamples(gen::kP7000, 1);
  EXPECT_TRUE(ReadKeyboardFile(db).opened);
  // The table holds one row for each of the two sample keyboards.
  EXPECT_EQ(ReadKeyboardFile(db).rows.size(), 2u);
  EXPECT_EQ(ReadAll(db).find("<Root"), std::string::npos);

  CKEY_P5200& p7000 = Keys(gen::kP7000);
  // The 0 at the end tells P7000 that the file is of the generation before its own.
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(db.c_str(), 'G', nullptr, 0), 0);
  EXPECT_EQ(p7000.Bucket().size(), 2u);

  // This save goes to the same path and replaces the database, so it must follow the load above.
  // P7100 saved down by one writes for P7000, which is already XML.
  const std::string xml = SaveSamples(gen::kP7100, 1);
  EXPECT_NE(ReadAll(xml).find("<KeyboardFile>"), std::string::npos);
  CKEY_P5200& p7100 = Keys(gen::kP7100);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(xml.c_str(), 'G', nullptr, 0), 0);
  EXPECT_EQ(p7100.Bucket().size(), 2u);
}
