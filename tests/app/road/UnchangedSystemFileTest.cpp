// A combined system data file of every generation that has one (the front
// door's conversion of a 00400 file holding system records of every kind,
// logos with reserved marks and nutrient definitions), opened through the
// frame's road with the editors at its generation and saved unchanged by the
// system editor's File Save, holds what the front door's rewrite of the same
// file holds; saved to another generation, what the front door's conversion
// holds. The label formats are the label designer's and left out of the
// comparison.
#include "app/editors/system/SystemDoc.h"
#include "core/widgets/ListCtrlEx.h"
#include "platform/messages/AppMessages.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/app/road/UnchangedSaveSupport.h"

#include <QFile>

namespace {

using namespace unchangedsave;

// The started program with the editors at a generation, and the file.
class UnchangedSystemFile : public roadtest::RoadTest {
protected:
  void StartAt(int generation)
  {
    tztest::ShellTest::SetUp();
    ASSERT_TRUE(m_files.isValid());
    SetEditorsGeneration(generation);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
  }
  void SetUp() override {}

  // The sample as a system data file of generation at path, and the front
  // door's rewrite of it at expected.
  void WriteSample(int generation, const std::string& path, const std::string& expected)
  {
    const std::string golden = File("golden.sis");
    ASSERT_TRUE(Write00400SystemFile(golden));
    if (generation == gen::k00400)
      ASSERT_TRUE(QFile::copy(QString::fromStdString(golden), QString::fromStdString(path)));
    else
      ASSERT_TRUE(FrontDoorConversion(golden, path, generation));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(path), QString::fromStdString(expected)));
    ASSERT_TRUE(FrontDoorConversion(path, expected, generation));
  }

  FixedHeaderClock m_clock;
};

class EveryGeneration : public UnchangedSystemFile, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartAt(GetParam())); }
};

TEST_P(EveryGeneration, ComesBackAsTheFrontDoorRewritesIt)
{
  const int generation = GetParam();
  const std::string path = File("shop.sis");
  const std::string expected = File("frontdoor.sis");
  ASSERT_NO_FATAL_FAILURE(WriteSample(generation, path, expected));

  ASSERT_EQ(m_road->LoadDataFile(path, false, false), 1) << testing::PrintToString(Messages());
  ASSERT_EQ(m_frame->m_strDataFile, path);
  EXPECT_FALSE(m_road->State().system->IsModified());
  const std::size_t told = Messages().size();
  // File Save on the logo page saves the whole file.
  m_road->SelectEditorPage('L', true);
  Run(CDataRoad::ID_FILE_SAVE, {});
  EXPECT_EQ(Messages().size(), told) << Messages().back();
  EXPECT_EQ(GetFileVersionIndex(path, "S", nullptr, nullptr), generation);
  EXPECT_TRUE(SameContents(path, expected, LabelFormats::Out));
}

std::vector<int> GenerationsWithSystemFiles()
{
  std::vector<int> generations;
  for (int generation = gen::k00002; generation <= gen::kP7700; ++generation)
    generations.push_back(generation);
  return generations;
}

INSTANTIATE_TEST_SUITE_P(SystemFiles, EveryGeneration, ::testing::ValuesIn(GenerationsWithSystemFiles()),
                         [](const ::testing::TestParamInfo<int>& info) { return "index" + std::to_string(info.param); });

TEST_F(UnchangedSystemFile, SavedToAnotherGenerationItHoldsTheFrontDoorsConversion)
{
  ASSERT_NO_FATAL_FAILURE(StartAt(gen::kP5000));
  const std::string path = File("shop.sis");
  const std::string unused = File("rewritten.sis");
  ASSERT_NO_FATAL_FAILURE(WriteSample(gen::kP5000, path, unused));
  const std::string expected = File("frontdoor.sis");
  ASSERT_TRUE(FrontDoorConversion(path, expected, gen::kP5200));

  ASSERT_EQ(m_road->LoadDataFile(path, false, false), 1);
  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, static_cast<WPARAM>(gen::kP5200), 1), 1);
  EXPECT_EQ(GetFileVersionIndex(path, "S", nullptr, nullptr), gen::kP5200);
  EXPECT_TRUE(SameContents(path, expected, LabelFormats::Out));

  // A new session holds no file's records: a combined file then carries
  // what the editors hold alone.
  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  EXPECT_FALSE(m_road->State().system->HoldsSystemRecords());
}

TEST_F(UnchangedSystemFile, SavedSeveralDatabaseGenerationsOnItKeepsItsLogos)
{
  // The passes between database generations go on in memory: the logos the
  // file carries, held as the file gave them, go with the system's rows.
  ASSERT_NO_FATAL_FAILURE(StartAt(gen::kP5000));
  const std::string path = File("shop.sis");
  ASSERT_NO_FATAL_FAILURE(WriteSample(gen::kP5000, path, File("unused.sis")));
  ASSERT_EQ(m_road->LoadDataFile(path, false, false), 1);
  const int logos = m_road->State().system->LogoList().GetItemCount();
  ASSERT_GT(logos, 0);

  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, static_cast<WPARAM>(gen::kP6400), 1), 1);
  EXPECT_EQ(GetFileVersionIndex(path, "S", nullptr, nullptr), gen::kP6400);
  ASSERT_EQ(Send(WM_NEW_EDIT_SESSION, 0, 0), 1);
  ASSERT_EQ(m_road->State().system->LogoList().GetItemCount(), 0);
  ASSERT_EQ(m_road->LoadDataFile(path, false, false), 1);
  EXPECT_EQ(m_road->State().system->LogoList().GetItemCount(), logos);
}

} // namespace
