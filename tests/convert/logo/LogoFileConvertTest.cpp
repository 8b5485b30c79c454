// Logo files through the front door, end to end: the editor's logos written
// as an 'L' file, walked through every generation up to the newest and back
// down to the oldest (each generation keeping what it can hold), loaded for
// the editor, and damaged files, which give their error and change nothing.
#include "convert/framework/FileConvert.h"
#include "convert/logo/LogoBucketRoads.h"
#include "convert/logo/LogoLayouts.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/logo/LogoTestSupport.h"

#include <QFile>

namespace {

using namespace tztest;

class LogoFileConvertTest : public LogoFixture {
protected:
  // Converts in to a new file of target; false when the facade failed.
  static bool Convert(const std::string& in, const std::string& out, int target, int* error = nullptr)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int result = facade.Create(0, "L");
    if (error)
      *error = facade.GetLastError();
    return result == 1;
  }

  // The logos of a file, loaded by a family of its own generation.
  std::vector<LogoSeen> Load(const std::string& path)
  {
    const int index = GetFileVersionIndex(path, "L", nullptr, nullptr);
    EXPECT_GE(index, 0) << path;
    if (index < 0)
      return {};
    CConv_00001& converter = Converter(index);
    converter.SetFileTypeLetter('L');
    if (index >= gen::kP4000)
      EXPECT_EQ(converter.OpenFileToLoadFrom(path.c_str(), 'L', nullptr, 1), 0);
    else
      EXPECT_EQ(LoadLogoBlocks(converter, path, 0), CDCUFile::kDiskDone);
    return Held(*dynamic_cast<CLGO_00001*>(converter.GetLogoBaseClass()));
  }

  static std::vector<LogoSeen> Without(std::vector<LogoSeen> logos, std::initializer_list<int> usages)
  {
    std::erase_if(logos, [&](const LogoSeen& logo) {
      return std::find(usages.begin(), usages.end(), logo.usage) != usages.end();
    });
    return logos;
  }
};

} // namespace

TEST_F(LogoFileConvertTest, TheEditorsLogosWalkUpToTheNewestGenerationAndBackDown)
{
  const std::vector<LogoSeen> all = Seen(SampleLogos());
  CFileConvert saver(std::string(), Path("start"), gen::k00400, 0, 'N');
  saver.SuppressDialogs(1);
  ASSERT_EQ(CreateLogoFile(saver, SampleLogos(), gen::k00400, 0), 1) << saver.GetLastError();
  ASSERT_EQ(GetFileVersionIndex(Path("start"), "L", nullptr, nullptr), gen::k00400);
  EXPECT_EQ(Load(Path("start")), all);

  ASSERT_TRUE(Convert(Path("start"), Path("newest"), gen::kP7700));
  ASSERT_EQ(GetFileVersionIndex(Path("newest"), "L", nullptr, nullptr), gen::kP7700);
  EXPECT_EQ(Load(Path("newest")), all);

  // Panels at references 10 and 11 up to 00320, by usage from 00330.
  std::vector<LogoSeen> asReferences = Without(all, {16});
  asReferences[2].usage = 0;
  asReferences[3].usage = 0;
  const struct {
    int target;
    std::vector<LogoSeen> logos;
  } steps[] = {
    {gen::kP6400, all},
    {gen::kP4000, all},
    {gen::k00340, all},
    {gen::k00330, Without(all, {16})},
    {gen::k00320, asReferences},
    {gen::k00002, asReferences},
    {gen::k00001Last, Without(all, {4, 8, 16})},
  };
  std::string from = Path("newest");
  for (const auto& step : steps) {
    SCOPED_TRACE(step.target);
    const std::string to = Path(("down" + std::to_string(step.target)).c_str());
    ASSERT_TRUE(Convert(from, to, step.target));
    ASSERT_EQ(GetFileVersionIndex(to, "L", nullptr, nullptr), step.target);
    EXPECT_EQ(Load(to), step.logos);
    from = to;
  }

  // What the oldest generation keeps walks all the way up again.
  ASSERT_TRUE(Convert(from, Path("up"), gen::kP7700));
  EXPECT_EQ(Load(Path("up")), Without(all, {4, 8, 16}));
}

TEST_F(LogoFileConvertTest, AFileIsLoadedForTheEditorInItsGeneration)
{
  // A database file of P6400 opened by an editor of P7000 leaves the logos
  // in the areas; a block file of 00400 opened by one of P4000 in the map.
  // The editor gets them from either.
  ASSERT_EQ(WithMap(gen::kP6400, SampleLogos()).OpenFileToSaveTo(Path("p6400.db").c_str(), nullptr, 0), 1);
  ASSERT_EQ(WithMap(gen::k00400, SampleLogos()).OpenFileToSaveTo(Path("00400.dat").c_str(), nullptr, 0), 1);
  for (const auto& [file, editorIndex] : {std::pair{"p6400.db", gen::kP7000}, std::pair{"00400.dat", gen::kP4000}}) {
    SCOPED_TRACE(file);
    CFileConvert facade(Path(file), std::string(), editorIndex, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    ASSERT_EQ(facade.Create(1, "L"), 1) << facade.GetLastError();
    LogoAreaArray editor;
    ASSERT_EQ(GetLogoData(facade, editor), 1);
    std::vector<LogoSeen> seen;
    for (const auto& area : editor)
      seen.push_back(Seen(*area));
    EXPECT_EQ(seen, Seen(SampleLogos()));
  }

  // The editor's logos, saved back in its generation and stepped down.
  CFileConvert saver(std::string(), Path("saved"), gen::kP6400, 0, 'N');
  saver.SuppressDialogs(1);
  ASSERT_EQ(CreateLogoFile(saver, SampleLogos(), gen::kP7000, 0), 1) << saver.GetLastError();
  EXPECT_EQ(GetFileVersionIndex(Path("saved"), "L", nullptr, nullptr), gen::kP6400);
  EXPECT_EQ(Load(Path("saved")), Seen(SampleLogos()));
}

TEST_F(LogoFileConvertTest, DamagedFilesGiveTheirErrorAndChangeNothing)
{
  CFileConvert saver(std::string(), Path("good"), gen::k00400, 0, 'N');
  saver.SuppressDialogs(1);
  ASSERT_EQ(CreateLogoFile(saver, SampleLogos(), gen::k00400, 0), 1);
  const std::string good = ReadAll(Path("good"));
  // A line cut short: the block's check byte is made again so only the
  // content is wrong.
  TestCodec codec;
  codec.SetHeaderParams('L', 0, gen::k00400);
  codec.SetVerName(GetAVersionLong(gen::k00400));
  codec.writer = [](TestCodec& c) {
    c.OpenBlock(logo::kHeaderBlock);
    c.SendBinaryToAscii(1, 3);
    c.SendBinaryToAscii(1, 3);
    c.SendMemBlock(reinterpret_cast<const BYTE*>(std::string(31, '\0').data()), 31);
    c.OpenBlock(logo::kLineBlock);
    c.SendMemBlock(reinterpret_cast<const BYTE*>("&04)#"), 5);
  };
  ASSERT_EQ(Save(codec, Path("cutline")), CDCUFile::kDiskDone);
  std::string badCheck = good;
  badCheck.back() = static_cast<char>(badCheck.back() ^ 0x5A);

  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
    {"truncated", good.substr(0, good.size() - 40)},
    {"wrong check byte", badCheck},
    {"line cut short", ReadAll(Path("cutline"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(Path(c.name), c.bytes);
    const std::string out = Path((std::string(c.name) + ".out").c_str());
    int error = 0;
    EXPECT_FALSE(Convert(Path(c.name), out, gen::kP4000, &error));
    EXPECT_EQ(error, -1);
    EXPECT_EQ(ReadAll(Path(c.name)), c.bytes);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
  }
}

TEST_F(LogoFileConvertTest, AnXmlFileCutAnywhereIsRefusedAndTheTargetStays)
{
  // Two small logos keep the file short enough to cut at every byte.
  const std::vector<CLogoBmp> logos = {
    MakeLogo(0, logo::kUsageReceiptHeader, "Head", MakeBitmap(8, 1, 1, 1)),
    MakeLogo(10, logo::kUsageLargeNutrition, "Panel", MakeBitmap(16, 2, 1, 2)),
  };
  for (const int generation : {gen::kP7100, gen::kP7200}) {
    SCOPED_TRACE(generation);
    ASSERT_EQ(WithMap(generation, logos).OpenFileToSaveTo(Path("whole.xml").c_str(), nullptr, 0), 1);
    const std::string whole = ReadAll(Path("whole.xml"));
    const std::size_t end = whole.rfind('>') + 1;
    ASSERT_NE(whole.find("<Image"), std::string::npos);
    // Into P7100 from P7200 a load of its own generation, into P7200 from
    // P7100 a conversion: both readers.
    const int target = generation == gen::kP7100 ? gen::kP7200 : gen::kP7100;
    const std::string out = Path("target.xml");
    ASSERT_TRUE(Convert(Path("whole.xml"), out, target));
    const std::string before = ReadAll(out);
    for (std::size_t cut = 0; cut < end; ++cut) {
      SCOPED_TRACE(whole.substr(0, cut));
      WriteAll(Path("cut.xml"), whole.substr(0, cut));
      ASSERT_FALSE(Convert(Path("cut.xml"), out, target));
      ASSERT_EQ(ReadAll(out), before);
    }
  }
}
