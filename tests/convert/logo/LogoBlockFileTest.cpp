// The logo blocks of the block files: golden 'P' headers and 'Q' lines in
// both line forms, which logos each generation writes and reads back (and in
// what form), the map of the database generations, and damaged blocks,
// which are refused and add nothing.
#include "convert/layout/BlockCodec.h"
#include "convert/logo/LogoLayouts.h"
#include "convert/logo/LogoLines.h"
#include "tests/convert/logo/LogoTestSupport.h"

#include <QFile>

#include <algorithm>

namespace {

using namespace tztest;

// The blocks of a file written with writer (no header checks).
std::vector<TestCodec::Block> Written(const std::string& path, const std::function<void(TestCodec&)>& writer)
{
  TestCodec codec;
  codec.writer = writer;
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    codec.SetOutputFile(file, nullptr, 0);
    EXPECT_EQ(codec.SaveDCUFileToDisk(), CDCUFile::kDiskDone);
    file.Close();
  }
  return ReadBlockFile(path).blocks;
}

std::vector<std::string> LineData(const std::vector<TestCodec::Block>& blocks)
{
  std::vector<std::string> lines;
  for (const auto& block : blocks) {
    EXPECT_EQ(block.type, logo::kLineBlock);
    lines.push_back(block.data);
  }
  return lines;
}

std::vector<BYTE> BytesOf(const char* text)
{
  return std::vector<BYTE>(text, text + std::strlen(text));
}

std::string Nuls(std::size_t n)
{
  return std::string(n, '\0');
}

class LogoBlockFileTest : public LogoFixture {
protected:
  // Saves family; the blocks of the file written.
  std::vector<TestCodec::Block> Save(CLGO_00001& family, int downgrade, const std::string& name = "logos.dat")
  {
    EXPECT_EQ(family.OpenFileToSaveTo(Path(name.c_str()).c_str(), nullptr, downgrade), 1);
    const BlockFileContent file = ReadBlockFile(Path(name.c_str()));
    EXPECT_EQ(file.result, CDCUFile::kDiskDone);
    EXPECT_EQ(file.fileType, 'L');
    return file.blocks;
  }

  // The heads of the logos a file holds, as "reference/usage".
  static std::vector<std::string> Heads(const std::vector<TestCodec::Block>& blocks)
  {
    std::vector<std::string> heads;
    for (const auto& block : blocks)
      if (block.type == logo::kHeaderBlock)
        heads.push_back(std::to_string(std::stoi(block.data.substr(0, 3))) + "/" +
                        std::to_string(std::stoi(block.data.substr(3, 3))));
    return heads;
  }

  // A block file of the blocks writer writes, for reading tests.
  std::string Made(const char* name, const std::function<void(TestCodec&)>& writer)
  {
    Written(Path(name), writer);
    return Path(name);
  }
};

// A 'P' block of a head.
void WriteHeader(TestCodec& c, int reference, int usage, const std::string& description)
{
  c.OpenBlock(logo::kHeaderBlock);
  c.SendBinaryToAscii(static_cast<DWORD>(reference), 3);
  c.SendBinaryToAscii(static_cast<DWORD>(usage), 3);
  std::string field = description;
  field.resize(31, '\0');
  c.SendMemBlock(reinterpret_cast<const BYTE*>(field.data()), 31);
}

// A 'P' block, then the lines of image.
void WriteLogo(TestCodec& c, int reference, int usage, const std::string& description, const std::vector<BYTE>& image)
{
  WriteHeader(c, reference, usage, description);
  logo::WriteBitmapLines(c, image);
}

} // namespace

TEST_F(LogoBlockFileTest, GoldenLinesOfBothForms)
{
  // "ABC" is 010000 010100 001001 000011: "04)#".
  EXPECT_EQ(LineData(Written(Path("map"), [](TestCodec& c) { logo::WriteBitmapLines(c, BytesOf("ABC")); })),
            (std::vector<std::string>{"#04)#", " "}));
  // The area form writes one group more than three bytes need, zero-filled.
  EXPECT_EQ(LineData(Written(Path("area"), [](TestCodec& c) { logo::WriteAreaLines(c, BytesOf("ABC")); })),
            (std::vector<std::string>{"#04)#    ", " "}));

  // 87 bytes: a full line of 15 groups, then 42 bytes in 15 groups (area)
  // or 14 (map). 90 bytes: two full lines and the end, no shorter line.
  std::vector<BYTE> image87(87);
  for (std::size_t i = 0; i < image87.size(); ++i)
    image87[i] = static_cast<BYTE>(i * 37 + 5);
  const std::vector<BYTE> image90(90, 0xFF);
  const struct {
    const char* what;
    const std::vector<BYTE>& image;
    bool area;
    std::vector<std::size_t> lengths;
  } cases[] = {
    {"87 bytes, area", image87, true, {1 + 60, 1 + 60, 1}},
    {"87 bytes, map", image87, false, {1 + 60, 1 + 56, 1}},
    {"90 bytes, area", image90, true, {1 + 60, 1 + 60, 1}},
    {"90 bytes, map", image90, false, {1 + 60, 1 + 60, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = LineData(Written(Path("lines"), [&](TestCodec& codec) {
      if (c.area)
        logo::WriteAreaLines(codec, c.image);
      else
        logo::WriteBitmapLines(codec, c.image);
    }));
    ASSERT_EQ(lines.size(), c.lengths.size());
    std::vector<BYTE> decoded;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), c.lengths[i]);
      logo::DecodedLine line;
      ASSERT_TRUE(logo::DecodeLine(reinterpret_cast<const BYTE*>(lines[i].data()), lines[i].size(), line));
      decoded.insert(decoded.end(), line.bytes, line.bytes + line.count);
    }
    EXPECT_EQ(lines.front()[0], static_cast<char>(45 + 32));
    EXPECT_EQ(lines.back(), " ");
    EXPECT_EQ(decoded, c.image);
  }
}

TEST_F(LogoBlockFileTest, LinesTooShortForTheirCountAreRefused)
{
  logo::DecodedLine line;
  line.count = 99;
  const std::string cases[] = {"#04)", "&04)#", "", "M" + std::string(59, ' ')};
  for (const std::string& c : cases) {
    EXPECT_FALSE(logo::DecodeLine(reinterpret_cast<const BYTE*>(c.data()), c.size(), line)) << c;
    EXPECT_EQ(line.count, 99u);
  }
  // The count keeps six bits; groups beyond it are not read.
  const std::string masked = "c04)#    ";
  ASSERT_TRUE(logo::DecodeLine(reinterpret_cast<const BYTE*>(masked.data()), masked.size(), line));
  EXPECT_EQ(line.count, 3u);
  EXPECT_EQ(std::string(line.bytes, line.bytes + 3), "ABC");
}

TEST_F(LogoBlockFileTest, GoldenHeaderFromTheMapAndFromAStoredArea)
{
  const std::vector<BYTE> image = MakeBitmap(32, 1);
  CLGO_00001& fromMap = WithMap(gen::k00400, {MakeLogo(3, 1, "Shop", image)});
  const auto mapBlocks = Save(fromMap, 0, "map.dat");
  ASSERT_FALSE(mapBlocks.empty());
  EXPECT_EQ(mapBlocks[0].type, logo::kHeaderBlock);
  EXPECT_EQ(mapBlocks[0].data, "003001Shop" + Nuls(27));
  // The header's lines follow it and end the logo.
  EXPECT_EQ(mapBlocks.size(), 1 + 2 + 1u);
  EXPECT_EQ(mapBlocks.back().data, " ");

  // A stored area keeps the bytes after its description's NUL.
  CLGO_00001& fromArea = Logos(gen::k00400);
  auto area = MakeArea(103, 16, "Mark", image);
  std::memcpy(area->Head.Description + 5, "old", 3);
  fromArea.AddArea(std::move(area));
  const auto areaBlocks = Save(fromArea, 0, "area.dat");
  ASSERT_FALSE(areaBlocks.empty());
  EXPECT_EQ(areaBlocks[0].data, "103016Mark" + Nuls(1) + "old" + Nuls(23));
}

TEST_F(LogoBlockFileTest, WhatEachGenerationWrites)
{
  // Heads written from the sample logos (refs 0, 1; panels at 10 and 11;
  // safe handling at 12; a logo at 100).
  std::vector<CLogoBmp> logos = SampleLogos();
  logos.push_back(MakeLogo(100, 0, "Far", MakeBitmap(32, 1)));
  const std::vector<std::string> all = {"0/1", "1/2", "10/4", "11/8", "12/16", "100/0"};
  const struct {
    int index;
    bool fromMap;
    int downgrade;
    std::vector<std::string> heads;
  } cases[] = {
    // 00001 has no nutrition panels; its areas are written as stored.
    {gen::k00001Last, true, 0, {"0/1", "1/2", "12/16", "100/0"}},
    {gen::k00001Last, false, 0, all},
    // 00002 to 00320: panels at 10 and 11 (usage 0); saving down, the
    // references below 10 and, where the generation below has them, the
    // panel places.
    {gen::k00002, true, 0, {"0/1", "1/2", "10/0", "11/0", "12/16", "100/0"}},
    {gen::k00320, true, 1, {"0/1", "1/2"}},
    {gen::k00320, false, 0, all},
    {gen::k00320, false, 1, {"0/1", "1/2", "10/4", "11/8"}},
    {gen::k00002, false, 1, {"0/1", "1/2"}},
    // 00330: references below 100; down to 00320 the panels go back to 10
    // and 11 and the other logos stay below 10.
    {gen::k00330, true, 0, {"0/1", "1/2", "10/4", "11/8", "12/16"}},
    {gen::k00330, false, 0, {"0/1", "1/2", "10/4", "11/8", "12/16"}},
    {gen::k00330, false, 1, {"0/1", "1/2", "10/0", "11/0"}},
    // From 00340: the safe-handling logo only where the generation written
    // has it.
    {gen::k00340, false, 0, all},
    {gen::k00340, false, 1, {"0/1", "1/2", "10/4", "11/8", "100/0"}},
    {gen::k00350, false, 1, all},
    {gen::k00340, true, 0, {"0/1", "1/2", "10/4", "11/8", "12/16"}},
    {gen::k00340, true, 1, {"0/1", "1/2", "10/4", "11/8"}},
    {gen::k00350, true, 1, {"0/1", "1/2", "10/4", "11/8", "12/16"}},
    {gen::k00400, true, 0, {"0/1", "1/2", "10/4", "11/8", "12/16"}},
    {gen::kP4000, false, 1, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << (c.fromMap ? " map" : " areas") << " downgrade "
                                    << c.downgrade);
    CLGO_00001& family = c.fromMap ? WithMap(c.index, logos) : WithAreas(c.index, logos);
    const std::vector<LogoSeen> before = Held(family);
    EXPECT_EQ(Heads(Save(family, c.downgrade)), c.heads);
    EXPECT_EQ(Held(family), before) << "writing changed what the family holds";
  }
}

TEST_F(LogoBlockFileTest, PanelsMovedToTheirReferencesNeverShareOne)
{
  // A 00330 file with panels at 10 and 11 (read as usages 4 and 8) and more
  // at 99 and 150, written down to 00320: one logo per reference.
  const std::vector<BYTE> image = MakeBitmap(32, 1);
  const std::string path = Made("00330.dat", [&](TestCodec& c) {
    WriteLogo(c, 3, 1, "Three", image);
    WriteLogo(c, 99, 4, "Large at 99", image);
    WriteLogo(c, 10, 0, "Large", image);
    WriteLogo(c, 11, 0, "Small", image);
    WriteLogo(c, 150, 8, "Small at 150", image);
  });
  ReadBack(path, gen::k00330, 0);
  m_reader->SetHeaderParamsAll('L', 0, gen::k00330);
  m_reader->SetOutputParamsAll('N', nullptr, 0);
  EXPECT_EQ(Heads(Save(*dynamic_cast<CLGO_00001*>(m_reader->GetLogoBaseClass()), 1)),
            (std::vector<std::string>{"3/1", "10/0", "11/0"}));

  const struct {
    const char* what;
    int index;
    bool fromMap;
    int downgrade;
    std::vector<CLogoBmp> logos;
    std::vector<std::string> heads;
  } cases[] = {
    // Down from 00330 a panel below 10 takes its place first.
    {"00330 areas down", gen::k00330, false, 1,
     {MakeLogo(5, 4, "5", image), MakeLogo(10, 4, "10", image), MakeLogo(11, 8, "11", image),
      MakeLogo(7, 8, "7", image)},
     {"10/0", "11/0"}},
    // 00002 to 00320 move every panel of the map to 10 and 11.
    {"00320 map", gen::k00320, true, 0,
     {MakeLogo(10, 4, "10", image), MakeLogo(11, 8, "11", image), MakeLogo(99, 4, "99", image),
      MakeLogo(150, 8, "150", image), MakeLogo(2, 0, "2", image)},
     {"10/0", "11/0", "2/0"}},
    {"00002 map, an ordinary logo at 10 first", gen::k00002, true, 0,
     {MakeLogo(10, 0, "10", image), MakeLogo(20, 4, "20", image)},
     {"10/0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CLGO_00001& family = c.fromMap ? WithMap(c.index, c.logos) : WithAreas(c.index, c.logos);
    EXPECT_EQ(Heads(Save(family, c.downgrade)), c.heads);
  }
}

TEST_F(LogoBlockFileTest, TheEditorsSafeHandlingMarkTakesNoOrdinaryPlaceBelow00340)
{
  // The editor hands its panels and safe-handling mark with reference 0.
  // Saved down from 00340, from either source, 00330 gets no mark: it has no
  // place for one, and beside the ordinary logo 0 it would, one step further
  // down (one logo per reference, the first), take that logo's place.
  const std::vector<BYTE> image = MakeBitmap(32, 1);
  const std::vector<CLogoBmp> editor = {MakeLogo(0, logo::kUsageSafeHandling, "Mark", image),
                                        MakeLogo(0, logo::kUsageReceiptHeader, "Header", image),
                                        MakeLogo(0, logo::kUsageLargeNutrition, "Large", image)};
  for (const bool fromMap : {true, false}) {
    SCOPED_TRACE(fromMap ? "map" : "areas");
    CLGO_00001& family = fromMap ? WithMap(gen::k00340, editor) : WithAreas(gen::k00340, editor);
    EXPECT_EQ(Heads(Save(family, 1, "00330.dat")), (std::vector<std::string>{"0/1", "0/4"}));

    ReadBack(Path("00330.dat"), gen::k00330, 0);
    m_reader->SetHeaderParamsAll('L', 0, gen::k00330);
    m_reader->SetOutputParamsAll('N', nullptr, 0);
    Save(*dynamic_cast<CLGO_00001*>(m_reader->GetLogoBaseClass()), 1, "00320.dat");
    const std::vector<LogoSeen> in00320 = ReadBack(Path("00320.dat"), gen::k00320, 0);
    std::vector<std::string> held;
    for (const LogoSeen& logo : in00320)
      held.push_back(std::to_string(logo.reference) + "/" + std::to_string(logo.usage) + " " + logo.description);
    EXPECT_EQ(held, (std::vector<std::string>{"0/1 Header", "10/0 Large"}));
  }
}

TEST_F(LogoBlockFileTest, WhatEachGenerationReads)
{
  const std::vector<CLogoBmp> logos = SampleLogos();
  const std::string path = Made("sample.dat", [&](TestCodec& c) {
    for (const CLogoBmp& logo : logos) {
      const std::vector<BYTE> image(logo.Contents().begin(), logo.Contents().end());
      WriteLogo(c, logo.Reference, 0, logo.Description, image);
    }
  });
  const auto usages = [](const std::vector<LogoSeen>& seen) {
    std::vector<int> out;
    for (const LogoSeen& logo : seen)
      out.push_back(logo.usage);
    return out;
  };
  // 00330 takes references 10 and 11 as its panels, in its own files and in
  // those of 00320; other generations read the usages as they stand.
  EXPECT_EQ(usages(ReadBack(path, gen::k00330, 0)), (std::vector<int>{0, 0, 4, 8, 0}));
  EXPECT_EQ(usages(ReadBack(path, gen::k00330, 1)), (std::vector<int>{0, 0, 4, 8, 0}));
  EXPECT_EQ(usages(ReadBack(path, gen::k00320, 0)), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(usages(ReadBack(path, gen::k00340, 1)), (std::vector<int>{0, 0, 0, 0, 0}));

  // Up to 00400 the logos are areas, whole.
  const std::vector<LogoSeen> read = ReadBack(path, gen::k00400, 0);
  ASSERT_EQ(read.size(), logos.size());
  for (std::size_t i = 0; i < logos.size(); ++i) {
    EXPECT_EQ(read[i].image, Seen(logos[i]).image);
    EXPECT_EQ(read[i].description, logos[i].Description);
  }
  EXPECT_TRUE(dynamic_cast<CLGO_00001*>(m_reader->GetLogoBaseClass())->GetLogoMap().empty());
}

TEST_F(LogoBlockFileTest, DatabaseGenerationsReadBlockFilesIntoTheMap)
{
  const std::vector<BYTE> image = MakeBitmap(32, 2);
  const std::string path = Made("older.dat", [&](TestCodec& c) {
    WriteLogo(c, 5, 16, "Mark A", image);
    WriteLogo(c, 3, 1, "First three", image);
    WriteLogo(c, 5, 16, "Mark B", image);
    WriteLogo(c, 3, 2, "Second three", image);
    WriteLogo(c, 10, 4, "Panel", image);
  });
  ReadBack(path, gen::kP4000, 1);
  const auto& map = dynamic_cast<CLGO_00001*>(m_reader->GetLogoBaseClass())->GetLogoMap();
  std::vector<std::string> held;
  for (const auto& [key, logo] : map)
    held.push_back(std::to_string(key) + " " + logo->Description);
  // Special logos by the next special key; ordinary ones by reference, the first kept.
  EXPECT_EQ(held, (std::vector<std::string>{"3 First three", "1000 Mark A", "1001 Mark B", "1002 Panel"}));
  EXPECT_EQ(Seen(*map.at(3)).image, image);
}

TEST_F(LogoBlockFileTest, AFileOfEachBlockGenerationSavesBackAsItWas)
{
  // 00001 keeps the logos it read in its area array: they are written too.
  for (const int index : {gen::k00001, gen::k00002, gen::k00320, gen::k00330, gen::k00400}) {
    SCOPED_TRACE(index);
    CLGO_00001& writer = WithAreas(index, SampleLogos());
    const std::string first = Path("first.dat");
    ASSERT_EQ(writer.OpenFileToSaveTo(first.c_str(), nullptr, 0), 1);
    ReadBack(first, index, 0);
    auto* reader = dynamic_cast<CLGO_00001*>(m_reader->GetLogoBaseClass());
    ASSERT_EQ(reader->GetAreas().size(), SampleLogos().size());
    const std::string second = Path("second.dat");
    ASSERT_EQ(reader->OpenFileToSaveTo(second.c_str(), nullptr, 0), 1);
    EXPECT_EQ(BlockTexts(second), BlockTexts(first));
  }
}

TEST_F(LogoBlockFileTest, DamagedBlocksAreRefusedAndAddNothing)
{
  const std::vector<BYTE> image = MakeBitmap(32, 2);
  std::vector<BYTE> claimsMore = image;
  claimsMore[2] = static_cast<BYTE>(claimsMore[2] + 1);
  std::vector<BYTE> tooLong(logo::kAreaImageBytes + 10, 0x55);
  tooLong[0] = 'B';
  tooLong[1] = 'M';
  const struct {
    const char* name;
    std::function<void(TestCodec&)> write;
  } cases[] = {
    {"short header",
     [&](TestCodec& c) {
       c.OpenBlock('P');
       c.SendBinaryToAscii(1, 3);
       c.SendBinaryToAscii(1, 3);
       c.SendMemBlock(reinterpret_cast<const BYTE*>("abc"), 3);
     }},
    {"line without its groups",
     [&](TestCodec& c) {
       WriteLogo(c, 1, 1, "ok", image);
       WriteHeader(c, 2, 1, "cut");
       c.OpenBlock('Q');
       c.SendMemBlock(reinterpret_cast<const BYTE*>("&04)#"), 5);
     }},
    {"line before any header",
     [&](TestCodec& c) {
       c.OpenBlock('Q');
       c.SendAsciiChar(' ');
     }},
    {"header before the logo ended",
     [&](TestCodec& c) {
       WriteHeader(c, 1, 1, "first");
       WriteLogo(c, 2, 1, "second", image);
     }},
    {"bitmap longer than its lines", [&](TestCodec& c) { WriteLogo(c, 1, 1, "claims more", claimsMore); }},
    {"image longer than an area", [&](TestCodec& c) { WriteLogo(c, 1, 1, "too long", tooLong); }},
  };
  for (const int index : {gen::k00400, gen::kP4000}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " into " << index);
      const std::string path = Made("damaged.dat", c.write);
      CConv_00001& converter = Converter(index);
      auto& family = *dynamic_cast<CLGO_00001*>(converter.GetLogoBaseClass());
      EXPECT_EQ(LoadLogoBlocks(converter, path, index == gen::kP4000 ? 1 : 0), CDCUFile::kRejected);
      // Only the whole logo before the damage was taken.
      const std::size_t whole = std::string(c.name) == "line without its groups" ? 1 : 0;
      EXPECT_EQ(family.GetAreas().size() + family.GetLogoMap().size(), whole);
    }
  }
}

TEST_F(LogoBlockFileTest, SavesReportTheirRealResultAndLeaveNoPartialFile)
{
  // A folder that is not there: nothing written, 0.
  CLGO_00001& family = WithMap(gen::k00400, SampleLogos());
  const std::string missing = Path("no/such/folder/logos.dat");
  EXPECT_EQ(family.OpenFileToSaveTo(missing.c_str(), nullptr, 0), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

  // A logo longer than an area is left out of the file, and the user is told.
  std::vector<BYTE> tooLong = MakeBitmap(448, 1200);
  ASSERT_GT(tooLong.size(), logo::kAreaImageBytes);
  CLGO_00001& withLong =
    WithMap(gen::k00400, {MakeLogo(1, 1, "Long", tooLong), MakeLogo(2, 1, "Short", MakeBitmap(8, 8))});
  EXPECT_EQ(Heads(Save(withLong, 0)), (std::vector<std::string>{"2/1"}));
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_NE(m_prompt.Calls()[0].text.find("1 logo was left out"), std::string::npos);
  EXPECT_EQ(withLong.SaveReport(), m_prompt.Calls()[0].text);
}
