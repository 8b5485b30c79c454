// The LogoFile section of the XML generations: golden text, what the reader
// takes (defaults, the image's own length, encodings), LogoAllowed's counts
// and the LK-series limit when saving down, documents that break off, and
// a pass worked out without its document.
#include "platform/xml/XmlNames.h"
#include "tests/convert/logo/LogoTestSupport.h"

#include <QFile>

namespace {

using namespace tztest;

// "BM", a size field of 12 and six bytes: Base64 "Qk0MAAAAAQIDBAUG".
const std::vector<BYTE> kTinyImage = {'B', 'M', 12, 0, 0, 0, 1, 2, 3, 4, 5, 6};

// Section() cuts from the opening tag on, so the first line carries no indent while the later ones
// keep the writer's. The first logo covers escaping ("&" becomes "&amp;") and a size of 12 bytes;
// the second shows that a logo without an image still gets an Image element, closed in place, with
// size 0.
const char* const kGoldenSection = R"(<LogoFile>
    <!--This file contains a list of logos-->
    <Logos>
      <Logo Description="Shop &amp; Deli" Ref="3" Usage="1" ImageSize="12">
        <Image encoding="base64Binary">Qk0MAAAAAQIDBAUG</Image>
      </Logo>
      <Logo Description="" Ref="10" Usage="4" ImageSize="0">
        <Image encoding="base64Binary"/>
      </Logo>
    </Logos>
  </LogoFile>)";

// The action that makes a family count its logos by the LK series limits; rows with action 0 run
// without them.
constexpr int kLKAction = 6;

class LogoXmlTest : public LogoFixture {
protected:
  // Gives the text from the first opening tag through the first closing tag, or an empty string
  // when either is missing, so a save without a section fails its comparison instead of throwing.
  std::string Section(const std::string& path) const
  {
    const std::string text = ReadAll(path);
    const std::size_t start = text.find("<LogoFile");
    const std::size_t end = text.find("</LogoFile>");
    if (start == std::string::npos || end == std::string::npos)
      return {};
    // end is where the closing tag begins, so the tag's own 11 characters are added: with start
    // 100 and end 300 the section is 211 characters long.
    return text.substr(start, end + std::strlen("</LogoFile>") - start);
  }

  // Saves family as XML; the section written.
  std::string Save(CLGO_00001& family, int downgrade = 0)
  {
    const std::string path = Path("logos.xml");
    // A failed save is reported but does not stop the test; whatever the file then holds is still
    // returned. Each call writes the same path, so only the last save can be read.
    EXPECT_EQ(family.OpenFileToSaveTo(path.c_str(), nullptr, downgrade), 1);
    return Section(path);
  }

  // The "Ref/Usage" of each Logo of a section.
  static std::vector<std::string> Heads(const std::string& section)
  {
    std::vector<std::string> heads;
    // The blank after "<Logo" keeps "<Logos>" and "<LogoFile>" from matching. Searching on from at
    // + 1 moves past the element just handled.
    for (std::size_t at = section.find("<Logo "); at != std::string::npos; at = section.find("<Logo ", at + 1)) {
      const auto value = [&](const char* name) {
        // Skips the name, the equals sign and the opening quote: for Ref="10" that is 3 + 2
        // characters, and the text up to the next quote is "10". The search starts at this Logo
        // but does not end with it, so both attributes have to be present.
        const std::size_t from = section.find(std::string(name) + "=\"", at) + std::strlen(name) + 2;
        return section.substr(from, section.find('"', from) - from);
      };
      heads.push_back(value("Ref") + "/" + value("Usage"));
    }
    return heads;
  }

  // Puts body unchanged into a complete Root with the namespace and the file type of 'L', so a
  // load that fails does so because of body and not because of its frame.
  std::string Document(const std::string& body) const
  {
    const std::string path = Path("in.xml");
    WriteAll(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<Root xmlns=\"") +
                     xmlNameSpaceURIStr + "\" FileType=\"" + CXmlWriter::GetXmlFileType('L') + "\">" + body +
                     "</Root>\n");
    return path;
  }

  // The family of index after loading body as a file of its own generation.
  CLGO_00001& Load(int index, const std::string& body, int expected = 0)
  {
    const std::string path = Document(body);
    // The family has to be made before the load: the load runs through m_converter, while the
    // callers look at the result in family.
    CLGO_00001& family = Logos(index);
    // expected is 0 for a document that is taken and kLoadDataError for one that is refused.
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'L', nullptr, 1), expected);
    return family;
  }
};

} // namespace

TEST_F(LogoXmlTest, GoldenSectionFromTheMapAndFromTheAreas)
{
  const std::vector<CLogoBmp> logos = {MakeLogo(3, 1, "Shop & Deli", kTinyImage), MakeLogo(10, 4, "", {})};
  // The same two logos go in once through the map and once through the areas, in neighbouring
  // generations, and have to give the same text to the last blank.
  EXPECT_EQ(Save(WithMap<CLGO_P7000>(gen::kP7000, logos)), kGoldenSection);
  EXPECT_EQ(Save(WithAreas<CLGO_P7000>(gen::kP7100, logos)), kGoldenSection);

  // No logos, no section.
  const std::string path = Path("none.xml");
  ASSERT_EQ(Logos(gen::kP7200).OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
  EXPECT_EQ(ReadAll(path).find("LogoFile"), std::string::npos);
}

TEST_F(LogoXmlTest, WhatTheReaderTakes)
{
  const std::string body =
    R"(<LogoFile><!--x--><Logos>)"
    // No Ref: reference 0. ImageSize plays no part.
    R"(<Logo Description="Header" Usage="1" ImageSize="999">)"
    R"(<Image encoding="base64Binary">Qk0MAAAAAQIDBAUG</Image></Logo>)"
    // Images of another encoding, or deeper down, are passed over; chunks add up.
    R"(<Logo Description="0123456789012345678901234567890123" Ref="7"><Image encoding="hex">00</Image>)"
    R"(<Unknown><Image encoding="base64Binary">AA==</Image></Unknown>)"
    R"(<Image encoding="base64Binary">Qk0M</Image><Image encoding="base64Binary">AAAAAQIDBAUG</Image></Logo>)"
    R"(</Logos><Other/></LogoFile>)"
    R"(<LogoFile><Logos><Logo Ref="2" Usage="16"/></Logos></LogoFile>)";
  // Two LogoFile sections stand side by side in the body; the second one adds to the map and does
  // not replace what the first one gave.
  CLGO_00001& family = Load(gen::kP7100, body);
  std::vector<std::string> held;
  for (const auto& [key, logo] : family.GetLogoMap())
    held.push_back(std::to_string(key) + ":" + std::to_string(logo->Reference) + "/" + std::to_string(logo->Usage) +
                   " " + logo->Description + " " + std::to_string(logo->GetLength()));
  // The map's keys count up from 1 in reading order, whatever the Ref. The first logo has length
  // 12 although ImageSize says 999. The second's 34 characters are cut to 30, and its chunks give
  // 3 + 9 = 12 bytes. The third has no Description and no Image, which leaves an empty text
  // between two blanks and length 0.
  EXPECT_EQ(held, (std::vector<std::string>{"1:0/1 Header 12", "2:7/0 012345678901234567890123456789 12",
                                            "3:2/16  0"}));
  // The length alone would not show chunks joined in the wrong order, so the bytes are compared
  // too.
  EXPECT_EQ(Seen(*family.GetLogoMap().at(2)).image, kTinyImage);
  EXPECT_TRUE(family.GetAreas().empty());
}

TEST_F(LogoXmlTest, DocumentsThatBreakOffAddNothing)
{
  const std::string body = R"(<LogoFile><Logos><Logo Ref="1"><Image encoding="base64Binary">Qk0M</Image></Logo>)"
                           R"(<Logo Ref="2">)";
  const std::string path = Path("cut.xml");
  // Written by hand because Document() would close the Root. The text stops inside the second
  // Logo.
  WriteAll(path, std::string("<?xml version=\"1.0\"?>\n<Root xmlns=\"") + xmlNameSpaceURIStr + "\">" + body);
  CLGO_00001& family = Logos(gen::kP7200);
  EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'L', nullptr, 1), kLoadDataError);
  // The first Logo was complete when the text broke off, and still it must not be in the map: a
  // document counts whole or not at all.
  EXPECT_TRUE(family.GetLogoMap().empty());
}

TEST_F(LogoXmlTest, AnImageThatIsNoBase64RefusesTheDocument)
{
  // In turn: a character outside the Base64 alphabet, five characters where groups of four are
  // needed, a group of nothing but padding, and a CDATA part within the text. Each begins with the
  // valid "Qk0M", so a good start does not save the rest.
  for (const char* image : {"Qk0M!AAA", "Qk0MA", "Qk0M====", "Qk0M<![CDATA[x]]>"}) {
    SCOPED_TRACE(image);
    const std::string body = std::string(R"(<LogoFile><Logos><Logo Ref="1"><Image encoding="base64Binary">Qk0M</Image>)") +
                             R"(</Logo><Logo Ref="2"><Image encoding="base64Binary">)" + image +
                             "</Image></Logo></Logos></LogoFile>";
    // Logo 1 has a valid image, so the empty map shows that the bad image of logo 2 takes the
    // earlier logo with it.
    EXPECT_TRUE(Load(gen::kP7200, body, kLoadDataError).GetLogoMap().empty());
  }
}

TEST_F(LogoXmlTest, LogoAllowedCountsEachKindAgainstItsPlaces)
{
  // LK series at P7000: two ordinary logos, two panel places, one safe-handling mark.
  const std::vector<CLogoBmp> logos = {
    MakeLogo(0, 0, "a", kTinyImage),  MakeLogo(5, 0, "beyond", kTinyImage), MakeLogo(1, 1, "b", kTinyImage),
    MakeLogo(0, 2, "c", kTinyImage),  MakeLogo(9, 8, "small", kTinyImage),  MakeLogo(9, 4, "large", kTinyImage),
    MakeLogo(9, 4, "large 2", kTinyImage), MakeLogo(3, 16, "mark", kTinyImage), MakeLogo(4, 16, "mark 2", kTinyImage),
  };
  CLGO_P7000& family = WithMap<CLGO_P7000>(gen::kP7000, logos, kLKAction);
  ASSERT_EQ(m_converter->Limits().maxLogos, 2);
  // Usages 0, 1 and 2 share the two ordinary places. Reference 5 is left out without using one up,
  // so 1/1 still gets in and 0/2 finds both taken. 9/8 and the first 9/4 fill the panel places,
  // and the first mark fills the last one; "large 2" and "mark 2" are left out.
  const std::vector<std::string> allowed = {"0/0", "1/1", "9/8", "9/4", "3/16"};
  EXPECT_EQ(Heads(Save(family)), allowed);
  // The counts start again for each section and for the editor's copies.
  EXPECT_EQ(Heads(Save(family)), allowed);
  CLGO_00001::AreaArray editor;
  family.GetLogoData(editor);
  EXPECT_TRUE(editor.empty()) << "the images are no bitmaps";
  // The total follows the places, not the nine logos held in the family.
  EXPECT_EQ(family.GetTotalLogoCount(), 2 + 2 + 1);
}

TEST_F(LogoXmlTest, SavingDownForTheLKSeriesBeforeP7200KeepsTwoOrdinaryLogos)
{
  std::vector<CLogoBmp> logos;
  for (BYTE reference = 0; reference < 5; ++reference)
    logos.push_back(MakeLogo(reference, 0, "o", kTinyImage));
  // The first row is the one that cuts. Each other row changes one thing about it: no downgrade, a
  // later generation, or another action. All of these keep the five logos.
  const struct {
    int index;
    int action;
    int downgrade;
    std::size_t written;
  } cases[] = {
    {gen::kP7200, kLKAction, 1, 2}, // down to P7100
    {gen::kP7200, kLKAction, 0, 5},
    {gen::kP7300, kLKAction, 1, 5}, // down to P7200, which holds six
    {gen::kP7200, 0, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " action " << c.action << " downgrade " << c.downgrade);
    EXPECT_EQ(Heads(Save(WithMap(c.index, logos, c.action), c.downgrade)).size(), c.written);
  }
}

// Logos the save counts out, leaves out as too large or keeps two of, with
// texts the section cuts: a pass worked out without its document holds what
// the document written by the one and read by the other gives, and tells
// what its save would have told.
TEST_F(LogoXmlTest, APassWorkedOutWithoutItsDocumentGivesWhatTheDocumentGives)
{
  // The first text has bytes outside ASCII, markup characters and more than 30 characters, so
  // encoding, escaping and cutting all meet in it. The image of "too large" is one byte over the
  // area limit.
  std::vector<CLogoBmp> logos = {
    MakeLogo(0, 0, "\xE9t\xE9 <&> and a description longer than thirty", kTinyImage),
    MakeLogo(5, 0, "beyond", kTinyImage),
    MakeLogo(1, 1, "b", {}),
    MakeLogo(2, 0, "too large", std::vector<BYTE>(logo::kAreaImageBytes + 1, 7)),
    MakeLogo(9, 8, "small", kTinyImage),
    MakeLogo(9, 4, "large", kTinyImage),
    MakeLogo(9, 4, "large 2", kTinyImage),
    MakeLogo(3, 16, "mark", kTinyImage),
  };
  const auto converter = [](int index, int action, int downgrade) {
    std::unique_ptr<CConv_00001> made = PassConverter(index, action, 'L', downgrade);
    // The logo object is told of the downgrade here because the source that goes through
    // ProjectDataOf never sees an OpenFileToSaveTo call that could hand it over.
    made->GetLogoBaseClass()->SetDowngrade(downgrade);
    return made;
  };
  // Gives null when the converter's logo object is of another class; the check on each source
  // below stops the test then.
  const auto family = [](CConv_00001& made) { return dynamic_cast<CLGO_P7000*>(made.GetLogoBaseClass()); };
  const struct {
    const char* what;
    int from;
    int to;
    int action;
    bool areas;
  } cases[] = {
    {"up, LK series", gen::kP7000, gen::kP7100, kLKAction, false},
    {"down to two ordinary logos", gen::kP7200, gen::kP7100, kLKAction, false},
    {"up from the areas", gen::kP7100, gen::kP7200, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool up = c.to > c.from;
    const int downgrade = up ? 0 : 1;
    std::vector<std::unique_ptr<CConv_00001>> sources;
    // Two equal sources are filled, one for each road: the first is saved to the document, the
    // second goes straight to ProjectDataOf. With a single source, counts left over from the save
    // could colour the second result.
    for (int road = 0; road < 2; ++road) {
      sources.push_back(converter(c.from, c.action, downgrade));
      CLGO_P7000* source = family(*sources.back());
      ASSERT_NE(source, nullptr);
      // The areas get the logos whose image fits, so the too large one never enters this source
      // and no message about it is expected.
      if (c.areas) {
        for (const CLogoBmp& logo : logos)
          if (logo.GetLength() <= logo::kAreaImageBytes)
            source->AddArea(MakeArea(logo.Reference, logo.Usage, logo.Description,
                                     std::vector<BYTE>(logo.Contents().begin(), logo.Contents().end())));
      } else {
        source->FillLogoBucket(logos);
      }
    }
    // The prompt gathers calls over the whole test, so each road notes the size before it starts
    // and keeps only what came after. With 2 calls before and 3 after, told holds the third.
    const std::size_t before = m_prompt.Calls().size();
    const std::string path = Path("pass.xml");
    ASSERT_EQ(sources[0]->OpenFileToSaveTo(path.c_str(), 'L', nullptr, downgrade), 1);
    const std::unique_ptr<CConv_00001> files = converter(c.to, c.action, 0);
    // The last argument runs opposite to the save's. Going up, the file is of the generation
    // before the reader's, so 0; going down, the save already wrote the reader's own generation,
    // so 1.
    ASSERT_EQ(files->OpenFileToLoadFrom(path.c_str(), 'L', nullptr, up ? 0 : 1), 0);
    const std::vector<RecordingPrompt::Call> afterFiles = m_prompt.Calls();
    const std::vector<RecordingPrompt::Call> told(afterFiles.begin() + static_cast<long>(before), afterFiles.end());

    const std::size_t between = m_prompt.Calls().size();
    const std::unique_ptr<CConv_00001> memory = converter(c.to, c.action, 0);
    ASSERT_TRUE(family(*memory)->ProjectDataOf(*family(*sources[1]), up));
    const std::vector<RecordingPrompt::Call> afterMemory = m_prompt.Calls();
    const std::vector<RecordingPrompt::Call> toldToo(afterMemory.begin() + static_cast<long>(between),
                                                     afterMemory.end());
    // Without this, two empty results would count as equal below.
    EXPECT_FALSE(Held(*family(*files)).empty());
    EXPECT_EQ(told.empty(), c.areas) << "the too large logo is told of";
    EXPECT_EQ(Held(*family(*memory)), Held(*family(*files)));
    // Has to stop the test on a difference, since the loop indexes toldToo by the size of told.
    ASSERT_EQ(toldToo.size(), told.size());
    for (std::size_t i = 0; i < told.size(); ++i)
      EXPECT_EQ(toldToo[i].text, told[i].text);
  }
}

TEST_F(LogoXmlTest, AFileOfTheGenerationBeforeReadsAsItsOwn)
{
  const std::vector<CLogoBmp> logos = SampleLogos();
  const std::string path = Path("p7100.xml");
  ASSERT_EQ(WithMap(gen::kP7100, logos).OpenFileToSaveTo(path.c_str(), nullptr, 0), 1);
  // One P7100 file is read twice: by P7100 as its own and by P7200 as the file of the generation
  // before. Both have to hold exactly the logos that were saved.
  for (const auto& [index, downgrade] : {std::pair{gen::kP7100, 1}, std::pair{gen::kP7200, 0}}) {
    SCOPED_TRACE(index);
    CLGO_00001& family = Logos(index);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'L', nullptr, downgrade), 0);
    EXPECT_EQ(Held(family), Seen(logos));
  }
}
