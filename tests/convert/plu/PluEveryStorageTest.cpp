// PLU files through every storage: block files, database files and XML files
// in one walk from the oldest generation to the newest and back, through the
// front door; the step that joins the database and XML generations; and the
// nutrition panel's marks through the database and block generations.
#include "convert/framework/FileConvert.h"
#include "core/datafile/DCUFile.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/plu/PluTestSupport.h"

#include <string>

namespace {

using namespace tztest;

// One fixed time for every header, so files written a minute apart compare.
std::tm FixedHeaderTime()
{
  // Zeroes the fields not set below. tm_mon counts from 0 and tm_year from 1900. The byte
  // comparison of the long walk needs a fixed time: with the real one, the headers of the first
  // and last file could differ.
  std::tm fixed{};
  fixed.tm_mday = 14;
  fixed.tm_mon = 11;
  fixed.tm_year = 126;
  fixed.tm_hour = 9;
  fixed.tm_min = 14;
  return fixed;
}

// WriteFile makes the first file with a handler, Convert moves it through the front door, and Load
// reads a file back as plain records for comparison. The header clock is held fixed for as long as
// a test runs.
class PluEveryStorage : public PluFixture {
protected:
  void SetUp() override
  {
    PluFixture::SetUp();
    CDCUFile::SetHeaderClock(&FixedHeaderTime);
  }
  void TearDown() override
  {
    // The clock is a static setting of CDCUFile; left in place it would reach the tests that run
    // afterwards.
    CDCUFile::SetHeaderClock(nullptr);
    PluFixture::TearDown();
  }

  // Takes the records over. A failed save is recorded but the path is still returned, so the test
  // goes on to the load or conversion.
  std::string WriteFile(const char* name, int index, std::vector<std::unique_ptr<CPLUItem>> records)
  {
    CPLU_00001& plu = Plu(index);
    for (auto& record : records)
      Put(plu, std::move(record));
    EXPECT_EQ(plu.OpenFileToSaveTo(Path(name).c_str(), nullptr, 0), 1);
    return Path(name);
  }

  static bool Convert(const std::string& in, const std::string& out, int target)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const bool converted = facade.Create(0, "P") == 1;
    EXPECT_TRUE(converted) << in << " -> " << target << ": " << facade.GetLastError();
    return converted;
  }

  // The records of a file, loaded by the front door in its own generation.
  static PLUBucket Load(const std::string& path)
  {
    CFileConvert facade(path, true);
    facade.SuppressDialogs(1);
    PLUBucket copy;
    // A file that does not load gives an empty bucket; the callers' checks of size or count then
    // stop the test before at() is reached.
    if (facade.Create("P") != 1) {
      ADD_FAILURE() << "loading " << path << ": " << facade.GetLastError();
      return copy;
    }
    auto* plu = dynamic_cast<const CPLU_00001*>(facade.GetFamily(FamilySlot::PLU));
    if (!plu)
      return copy;
    for (const auto& [number, record] : *const_cast<CPLU_00001*>(plu)->GetPLUBucket())
      copy[number] = std::make_unique<CPLUItem>(*record);
    return copy;
  }
};

} // namespace

TEST_F(PluEveryStorage, TheOldestGenerationWalksToTheNewestAndBack)
{
  for (const int start : {gen::k00001Last, gen::k00400}) {
    SCOPED_TRACE(start);
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(SampleRecord(start, 123456));
    records.push_back(SampleRecord(start, 42, 1));
    // P7000 takes a database panel's format only up to the default format.
    for (auto& record : records) {
      FLEX_NUTRI_DETAILS panel = record->Panel();
      // 99 is the default format itself, so it passes unchanged; 120, tried in the next test,
      // comes out as 99.
      panel.FormatNumber = 99;
      record->SetPanel(panel);
    }
    const std::string name = "start" + std::to_string(start);
    const std::string in = WriteFile(name.c_str(), start, std::move(records));
    const std::string original = ReadAll(in);

    // Each leg starts from the file the last one wrote, so a field lost at one stop stays lost for
    // the rest of the walk.
    std::string from = in;
    for (const int stop : {gen::kP4000, gen::kP6400, gen::kP7700}) {
      const std::string out = Path((name + "." + std::to_string(stop)).c_str());
      ASSERT_TRUE(Convert(from, out, stop));
      ASSERT_EQ(GetFileVersionIndex(out, "P", nullptr, nullptr), stop);
      const PLUBucket read = Load(out);
      ASSERT_EQ(read.size(), 2u) << stop;
      EXPECT_EQ(read.at(123456)->values.StandardPrice, -1250) << stop;
      // The sample's text depends on the starting generation, and a file begun in 00001 keeps the
      // short form to the top.
      EXPECT_EQ(read.at(42)->Text(1), "Apple pie" + std::string(start <= gen::k00001Last ? " 42" : ", baked today 42"))
        << stop;
      from = out;
    }
    // A single conversion brings P7700 back to the start, and the bytes must match the first file,
    // header included.
    const std::string back = Path((name + ".back").c_str());
    ASSERT_TRUE(Convert(from, back, start));
    EXPECT_EQ(ReadAll(back), original) << "the walk kept every field the oldest generation has";
  }
}

TEST_F(PluEveryStorage, ADatabasePanelFormatBeyondTheDefaultBecomesTheDefault)
{
  auto record = SampleRecord(gen::kP6400, 7);
  record->values.NutriPanel = 1;
  FLEX_NUTRI_DETAILS panel = record->Panel();
  panel.FormatNumber = 120;
  record->SetPanel(panel);
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(std::move(record));
  const std::string in = WriteFile("p6400", gen::kP6400, std::move(records));
  ASSERT_TRUE(Convert(in, Path("p7000"), gen::kP7000));
  const PLUBucket read = Load(Path("p7000"));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read.at(7)->Panel().FormatNumber, 99);
}

TEST_F(PluEveryStorage, EveryDatabaseAndXmlGenerationWalksToTheNewestAndBack)
{
  // Counts through the generation indexes as plain numbers, which needs them to follow one another
  // without gaps from P4000 to P7700.
  for (int start = gen::kP4000; start < gen::kP7700; ++start) {
    SCOPED_TRACE(start);
    std::vector<std::unique_ptr<CPLUItem>> records;
    records.push_back(SampleRecord(start, 123456));
    records.push_back(SampleRecord(start, plu::MakePLUNumber(3, 42), 1));
    for (auto& record : records) {
      FLEX_NUTRI_DETAILS panel = record->Panel();
      panel.FormatNumber = 99;
      record->SetPanel(panel);
      // P5000 on know no scheme 0: the step up makes it 1.
      record->values.Scheme = 1;
    }
    // The number in the names keeps the files of one round apart from those of the next.
    const std::string name = "db" + std::to_string(start);
    const std::string in = WriteFile(name.c_str(), start, std::move(records));
    const PLUBucket original = Load(in);
    ASSERT_EQ(original.size(), 2u);
    const std::string top = Path((name + ".top").c_str());
    ASSERT_TRUE(Convert(in, top, gen::kP7700));
    const std::string back = Path((name + ".back").c_str());
    ASSERT_TRUE(Convert(top, back, start));
    ASSERT_EQ(GetFileVersionIndex(back, "P", nullptr, nullptr), start);
    const PLUBucket read = Load(back);
    ASSERT_EQ(read.size(), original.size());
    for (const auto& [number, record] : original)
      EXPECT_TRUE(SameRecord(*read.at(number), *record)) << number;
  }
}

TEST_F(PluEveryStorage, NutrientMarksSurviveTheDatabaseAndBlockGenerations)
{
  auto record = SampleRecord(gen::kP7600, 42);
  FLEX_NUTRI_DETAILS panel = record->Panel();
  panel.FormatNumber = 99;
  MarkNutrients(panel);
  record->SetPanel(panel);
  record->values.Scheme = 1;
  // Copied before the record is moved away below; the comparisons on both walks use it.
  const CPLUItem expected(*record);
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(std::move(record));
  const std::string in = WriteFile("marks", gen::kP7600, std::move(records));

  struct Walk {
    const char* name;
    int through;
  };
  // Two separate descents from the same P7600 file, one through a database and one through a block
  // generation.
  for (const Walk& walk : {Walk{"database", gen::kP6400}, Walk{"block", gen::k00400}}) {
    SCOPED_TRACE(walk.name);
    const std::string down = Path((std::string("marks.") + walk.name).c_str());
    ASSERT_TRUE(Convert(in, down, walk.through));
    PLUBucket read = Load(down);
    ASSERT_EQ(read.count(42), 1u);
    // Checked at the low point as well as after the return, so a lost mark can be placed on the
    // way down or the way up.
    EXPECT_TRUE(SameNutrients(read.at(42)->Panel(), expected.Panel()));

    const std::string back = Path((std::string("marks.") + walk.name + ".back").c_str());
    ASSERT_TRUE(Convert(down, back, gen::kP7600));
    read = Load(back);
    ASSERT_EQ(read.count(42), 1u);
    EXPECT_TRUE(SameNutrients(read.at(42)->Panel(), expected.Panel()));
  }
}
