// Label formats through the front door: a file of each storage walks up to
// the newest generation and back down; the designer's bucket is filled from
// a file and saved as one in each storage; damaged files give their error
// and change nothing.
#include "convert/framework/FileConvert.h"
#include "convert/label/LabelBucketRoads.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/label/LabelTestSupport.h"

namespace {

using namespace tztest;

// Runs whole conversions through CFileConvert and judges them by the files they leave behind.
// WriteFile saves sample labels as a file of one generation, Convert takes a path to a target
// generation, and GetFileVersionIndex and LoadAny read the outcome back. The bucket tests use a
// facade from either end: one loads a file and gives out its FormatBucket, another saves a bucket
// handed to Create. SaveTo takes no family, so Formats, Put and SaveTo have to follow one another
// in that order.
class LabelBucketRoads : public LabelFixture {
protected:
  std::string WriteFile(const std::string& name, int index, std::vector<BYTE> numbers)
  {
    CFMT_00001& family = Formats(index);
    for (const BYTE number : numbers)
      Put(family, SampleLabel(number));
    const std::string path = Path(name.c_str());
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a method that returns a value.
    // The path goes back even after a failed save, with the failure already recorded.
    EXPECT_EQ(SaveTo(path), 1) << name;
    return path;
  }

  // Converts in into out of target; the facade's last error, 0 when done.
  static int Convert(const std::string& in, const std::string& out, int target)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    // Create gives 1 when done. A failure that left no error code becomes -9999, so 0 can only
    // mean success and callers need to look at one number.
    return facade.Create(0, "F") == 1 ? 0 : (facade.GetLastError() != 0 ? facade.GetLastError() : -9999);
  }
};

TEST_F(LabelBucketRoads, EveryStorageWalksToTheNewestGenerationAndBack)
{
  for (const int start : {gen::k00001Last, gen::k00320, gen::k00340, gen::k00400, gen::kP4000, gen::kP5200,
                          gen::kP7000, gen::kP7700}) {
    SCOPED_TRACE(start);
    // The generation is part of the name, so the three files of one round never meet those of
    // another in the same folder.
    const std::string name = "start" + std::to_string(start);
    const std::string in = WriteFile(name, start, {1, 42});
    // The walk goes to kP7700, except that kP7700 itself goes down to k00001Last first and then
    // up. Both directions are covered from either end.
    const int far = start == gen::kP7700 ? gen::k00001Last : gen::kP7700;
    const std::string there = Path((name + ".there").c_str());
    ASSERT_EQ(Convert(in, there, far), 0);
    ASSERT_EQ(GetFileVersionIndex(there, "F", nullptr, nullptr), far);
    const std::string back = Path((name + ".back").c_str());
    ASSERT_EQ(Convert(there, back, start), 0);
    ASSERT_EQ(GetFileVersionIndex(back, "F", nullptr, nullptr), start);

    for (const std::string& path : {there, back}) {
      const int index = GetFileVersionIndex(path, "F", nullptr, nullptr);
      const FormatBucket read = LoadAny(path, index);
      for (const BYTE number : {BYTE{1}, BYTE{42}}) {
        ASSERT_EQ(read.count(number), 1u) << path;
        // Works on a copy because the fields are cut next: records of fixed size come back padded
        // with empty fields, which the sample does not have.
        CLabel got = *read.at(number);
        got.m_Fields = UsedFields(got);
        // The header byte and values have no place in the XML generations.
        EXPECT_TRUE(SameLabel(got, *SampleLabel(number), false)) << path;
      }
    }
  }
}

TEST_F(LabelBucketRoads, TheDesignerGetsAndGivesItsFormats)
{
  auto label = SampleLabel(6);
  label->m_Fields.push_back(MakeField(kUsageLogo, 10, 700, 200, 600, '3', 'D', 10)); // 00320's large panel
  auto& family = Formats(gen::k00320);
  Put(family, std::move(label));
  const std::string in = Path("in.dat");
  ASSERT_EQ(SaveTo(in), 1);

  CFileConvert loader(in, true);
  loader.SuppressDialogs(1);
  ASSERT_EQ(loader.Create("F"), 1) << loader.GetLastError();
  FormatBucket* loaded = GetFormatBucket(loader);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->count(6), 1u);
  // SampleLabel(6) has four fields, so the panel pushed after them is field 4. The file holds 10
  // for it and the bucket holds kLargePanelLogo: loading translates the number.
  EXPECT_EQ(loaded->at(6)->m_Fields[4].m_nParameter, kLargePanelLogo);

  // The designer's bucket: its own labels, saved in each storage.
  FormatBucket designer;
  // A deep copy: the edits below must not reach the label that the loader's bucket owns.
  designer[6] = std::make_unique<CLabel>(*loaded->at(6));
  designer[6]->m_strDescription = "Edited";
  designer[6]->m_Fields[1].m_nFont = '1'; // a barcode's font prints nothing and goes as it is
  // Keeps fields 0 to 4, the sample's four and the panel, whatever else the loaded record brought.
  designer[6]->m_Fields.resize(5);
  designer[120] = SampleLabel(120);
  struct Case {
    int index;
    BYTE panel; // the large panel as the file numbers it
  };
  // One bucket is saved five times running. A save that renumbered the panel in the caller's
  // labels would spoil the next round, so the bucket is checked again after each Create.
  for (const Case c : {Case{gen::k00320, 10}, Case{gen::k00330, 100}, Case{gen::k00400, 253}, Case{gen::kP5200, 253},
                       Case{gen::kP7000, 253}}) {
    SCOPED_TRACE(c.index);
    const std::string out = Path(("designer." + std::to_string(c.index)).c_str());
    CFileConvert saver(std::string(), out, c.index, 0, 'N');
    saver.SuppressDialogs(1);
    ASSERT_EQ(Create(saver, designer, c.index, 0), 1) << saver.GetLastError();
    EXPECT_EQ(designer.at(6)->m_Fields[4].m_nParameter, kLargePanelLogo) << "the designer keeps its own";
    EXPECT_EQ(designer.at(6)->m_Fields[1].m_nFont, '1');
    const FormatBucket read = LoadAny(out, c.index);
    // Format 120 has no place in any of them, and no built-in nutrition
    // formats follow a designer's bucket.
    EXPECT_EQ(read.size(), 1u);
    ASSERT_EQ(read.count(6), 1u);
    EXPECT_EQ(read.at(6)->m_strDescription, "Edited");
    EXPECT_EQ(read.at(6)->m_Fields[4].m_nParameter, c.panel);
    EXPECT_EQ(read.at(6)->m_Fields[1].m_nFont, '1');
  }
}

TEST_F(LabelBucketRoads, NutritionPanelsStayPanelsThroughConversions)
{
  struct Case {
    const char* what;
    int start;
    std::vector<int> steps; // the generations converted to, in turn
    BYTE large;             // the panels as the last file numbers them
    BYTE small;
  };
  // The large panel has the lower number of the pair in 00320 (10 and 11) and 00330 (100 and 101),
  // but the higher one in 00340 and 00350 (253 and 252). A conversion that only shifted the
  // numbers would swap the panels, so both are followed.
  const Case cases[] = {
    {"00350 to 00340", gen::k00350, {gen::k00340}, 253, 252},
    {"00350 to 00340 and up again", gen::k00350, {gen::k00340, gen::k00350}, 253, 252},
    {"00400 to 00340", gen::k00400, {gen::k00340}, 253, 252},
    {"00350 to 00330", gen::k00350, {gen::k00330}, 100, 101},
    {"00340 to 00320", gen::k00340, {gen::k00320}, 10, 11},
    {"00330 to 00340", gen::k00330, {gen::k00340}, 253, 252},
    {"00320 to 00350", gen::k00320, {gen::k00350}, 253, 252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormatBucket designer;
    designer[6] = SampleLabel(6);
    designer[6]->m_Fields.push_back(MakeField(kUsageLogo, 10, 700, 200, 600, '3', 'D', kLargePanelLogo));
    // Becomes field 5, right after the large panel at 4; the checks below rely on these places.
    designer[6]->m_Fields.push_back(MakeField(kUsageLogo, 210, 700, 400, 600, '3', 'D', kSmallPanelLogo));
    std::string path = Path("panels.start");
    {
      // The block ends the saver's life before the first conversion opens its file.
      CFileConvert saver(std::string(), path, c.start, 0, 'N');
      saver.SuppressDialogs(1);
      ASSERT_EQ(Create(saver, designer, c.start, 0), 1) << saver.GetLastError();
    }
    // Each step reads what the one before it wrote. For 00340 and up again, panels.start goes down
    // to 00340, and that file, not the first one, goes up to 00350.
    for (const int step : c.steps) {
      const std::string next = Path(("panels." + std::to_string(step)).c_str());
      ASSERT_EQ(Convert(path, next, step), 0) << step;
      path = next;
    }
    const int last = c.steps.back();
    ASSERT_EQ(GetFileVersionIndex(path, "F", nullptr, nullptr), last);

    // The file numbers them as its generation does...
    const FormatBucket read = LoadAny(path, last);
    ASSERT_EQ(read.count(6), 1u);
    EXPECT_EQ(read.at(6)->m_Fields[4].m_nParameter, c.large);
    EXPECT_EQ(read.at(6)->m_Fields[5].m_nParameter, c.small);
    // ...and the designer sees its panels.
    CFileConvert loader(path, true);
    loader.SuppressDialogs(1);
    ASSERT_EQ(loader.Create("F"), 1) << loader.GetLastError();
    FormatBucket* loaded = GetFormatBucket(loader);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->count(6), 1u);
    EXPECT_EQ(loaded->at(6)->m_Fields[4].m_nParameter, kLargePanelLogo);
    EXPECT_EQ(loaded->at(6)->m_Fields[5].m_nParameter, kSmallPanelLogo);
  }
}

TEST_F(LabelBucketRoads, AFacadeWithoutTheFamilyHandsNothing)
{
  // Create is not called on this facade, so it has no label family: the bucket is null and both
  // fill calls answer 0.
  CFileConvert facade(Path("none.dat"), true);
  FormatBucket editor;
  editor[1] = SampleLabel(1);
  EXPECT_EQ(GetFormatBucket(facade), nullptr);
  EXPECT_EQ(FillFormatBucket(facade, editor), 0);
  EXPECT_EQ(LoadIntoConvertor(facade, editor), 0);

  // Built from a generation alone, the facade has its family at once and takes labels without a
  // Create.
  CFileConvert withConverter(gen::k00400, 0);
  EXPECT_EQ(LoadIntoConvertor(withConverter, editor), 1);
  FormatBucket* held = GetFormatBucket(withConverter);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->count(1), 1u);
}

TEST_F(LabelBucketRoads, DamagedFilesGiveTheirErrorAndChangeNothing)
{
  const std::string block = ReadAll(WriteFile("good.dat", gen::k00330, {1, 2}));
  std::string badCheck = block;
  // XOR with a value other than zero changes the byte whatever it was, so the check cannot match
  // by chance.
  badCheck.back() = static_cast<char>(badCheck.back() ^ 0x5A);
  const std::string xml = ReadAll(WriteFile("good.xml", gen::kP7000, {1, 2}));
  const std::string database = Path("damaged.mdb");
  {
    std::vector<FormatRow> rows = ReadFormatFile(WriteFile("good.mdb", gen::kP5000, {1, 2})).rows;
    // Data and stated size are shortened together, from 918 to 400, so the row agrees with itself
    // and is wrong only against the record. Row 0 stays good, which puts the failure after a
    // readable row.
    rows[1].data.resize(400);
    rows[1].dataSize = 400;
    WriteFormatFile(database, gen::kP5000, rows);
  }
  struct Case {
    const char* what;
    std::string in;
    int target;
  };
  const Case cases[] = {
    {"a block file with a wrong check byte", Path("bad.dat"), gen::k00400},
    {"a block file cut short", Path("cut.dat"), gen::k00340},
    {"an XML file that breaks off", Path("cut.xml"), gen::kP7100},
    {"a database row shorter than its record", database, gen::kP5200},
  };
  // The cases above only name these files. They must be written before the loop, or a case would
  // fail for a missing file and prove nothing about damage.
  WriteAll(Path("bad.dat"), badCheck);
  WriteAll(Path("cut.dat"), block.substr(0, block.size() / 2));
  WriteAll(Path("cut.xml"), xml.substr(0, xml.size() - 40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = Path("out.dat");
    // Known bytes are put in the target before each round, so a failed conversion that emptied or
    // replaced it would show.
    WriteAll(out, "kept");
    EXPECT_NE(Convert(c.in, out, c.target), 0);
    EXPECT_EQ(ReadAll(out), "kept");
  }
}

} // namespace
