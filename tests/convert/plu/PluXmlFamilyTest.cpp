// The PLU classes of the XML generations: which class each converter holds,
// record versions and sizes by generation, the moves to and from the
// editor's records, P7000 between XML and the database file of P6400, and a
// load that ends far into a large file.
#include "tests/convert/plu/PluXmlTestSupport.h"
#include "tests/support/ProcessThreads.h"


namespace {

using namespace tztest;

class PluXmlFamilyTest : public PluXmlFixture {};

} // namespace

TEST_F(PluXmlFamilyTest, ClassesRecordVersionsAndSizes)
{
  struct Case {
    int index;
    const char* handler;
    WORD own;
    WORD down;
    std::size_t size;
  };
  const Case cases[] = {
    {gen::kP7000, "CPLU_P7000", 7000, 6000, 137}, {gen::kP7100, "CPLU_P7100", 7000, 7000, 137},
    {gen::kP7200, "CPLU_P7200", 7200, 7000, 145}, {gen::kP7300, "CPLU_P7300", 7200, 7200, 145},
    {gen::kP7400, "CPLU_P7300", 7200, 7200, 145}, {gen::kP7500, "CPLU_P7300", 7200, 7200, 145},
    {gen::kP7501, "CPLU_P7501", 7501, 7200, 145}, {gen::kP7600, "CPLU_P7600", 7600, 7501, 145},
    {gen::kP7700, "CPLU_P7700", 7600, 7600, 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CPLU_P7000& handler = Xml(c.index);
    EXPECT_STREQ(handler.GetRuntimeClass()->m_lpszClassName, c.handler);
    EXPECT_EQ(handler.GetPluRecordCVN(), c.own);
    EXPECT_EQ(handler.GetPLURecordBlockSize(), c.size);
    handler.SetDowngrade(1);
    EXPECT_EQ(handler.GetPluRecordCVN(), c.down);
  }
}

TEST_F(PluXmlFamilyTest, EditorRecordsOfTheXmlGenerations)
{
  // A P7000 record keeps its P5200 record through the editor; the editor's
  // limits start at 0.
  CPLU_P7000& p7000 = Xml(gen::kP7000);
  auto record = SampleXmlRecord(gen::kP7000, plu::MakePLUNumber(3, 77));
  const auto editor = p7000.CopyToEditor(*record);
  EXPECT_EQ(editor->Generation(), plu::kEditorGeneration);
  EXPECT_EQ(editor->values.QuantityLimit, 0);
  EXPECT_TRUE(SameRecord(*p7000.CopyFromEditor(*editor), *record));

  // From P7200 on the whole record travels.
  CPLU_P7000& p7200 = Xml(kIndexP7200);
  record = SampleXmlRecord(kIndexP7200, plu::MakePLUNumber(3, 77));
  const auto limits = p7200.CopyToEditor(*record);
  EXPECT_EQ(limits->values.QuantityLimit, 5);
  EXPECT_TRUE(SameRecord(*p7200.CopyFromEditor(*limits), *record));
}

TEST_F(PluXmlFamilyTest, P7000SavesDownAndReadsUpThroughTheDatabaseFile)
{
  auto record = SampleXmlRecord(gen::kP7000, plu::MakePLUNumber(2, 12));
  const std::string text(record->Text(1));
  Put(Xml(gen::kP7000), std::move(record));
  const std::string path = Path("p6400.dat");
  ASSERT_EQ(SaveTo(path, 1), 1);
  const PluFile file = ReadPluFile(path);
  ASSERT_TRUE(file.read);
  ASSERT_EQ(file.rows.size(), 1u);
  EXPECT_EQ(file.rows[0].cvn, 6000);

  Xml(gen::kP7000);
  ASSERT_EQ(LoadFrom(path, false), 0);
  const PLUBucket& held = *dynamic_cast<CPLU_00001&>(*m_converter->GetPLUBaseClass()).GetPLUBucket();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held.begin()->second->Generation(), gen::kP7000);
  EXPECT_EQ(held.begin()->second->Text(1), text);
}

TEST_F(PluXmlFamilyTest, ALoadCancelledOrDamagedFarIntoTheFileLeavesNoParserBehind)
{
  // A file far longer than the reader's parser runs ahead of the walk.
  constexpr int kRecords = 400;
  CPLU_P7000& saver = Xml(gen::kP7700);
  for (int i = 0; i < kRecords; ++i)
    Put(saver, SampleXmlRecord(gen::kP7700, plu::MakePLUNumber(1, 100 + static_cast<ULONGLONG>(i)), i));
  const std::string path = Path("large.xml");
  ASSERT_EQ(SaveTo(path), 1);
  std::string text = ReadAll(path);
  ASSERT_GT(text.size(), std::size_t{2} << 20);
  text.insert(text.find("<Product Number=\"" + std::to_string(100 + kRecords * 2 / 3) + "\""), "<X></Y>");
  const std::string damaged = Path("damaged.xml");
  WriteAll(damaged, text);
  const qsizetype before = tztest::ProcessThreads();
  const auto held = [this] { return dynamic_cast<CPLU_00001&>(*m_converter->GetPLUBaseClass()).GetPLUBucket()->size(); };

  Xml(gen::kP7700);
  m_converter->GetPLUBaseClass()->StopFileProcessing();
  EXPECT_EQ(LoadFrom(path), CDCUFile::kCancelled);
  EXPECT_LE(tztest::ThreadsOnceAtMost(before), before);

  Xml(gen::kP7700);
  EXPECT_NE(LoadFrom(damaged), 0);
  EXPECT_LE(tztest::ThreadsOnceAtMost(before), before);

  Xml(gen::kP7700);
  ASSERT_EQ(LoadFrom(path), 0);
  EXPECT_EQ(held(), std::size_t{kRecords});
  EXPECT_LE(tztest::ThreadsOnceAtMost(before), before);
}
