// The product editor's File commands as a user gives them from the main
// frame's menu, with real files: Open loads a PLU file of each generation
// group, Save writes it back to its own file, Save To writes another
// generation, New empties the editors after asking; the other editors'
// Open and Save To open the file manager.
#include "core/datafile/FileVersionIndex.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "keyboard/filemanager/FileManagerModel.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/RoadTestSupport.h"

#include <QFile>

using namespace producttest;
using namespace roadtest;

namespace {

class RoadFrameCommandsTest : public RoadTest {
protected:
  // File Open with path chosen (and the weight question answered).
  void Open(const std::string& path, int generation)
  {
    std::vector<ModalScript::Step> steps = {ChooseFile(path)};
    AddWeightStep(steps, generation, EditorVersion());
    Run(CDataRoad::ID_FILE_OPEN, std::move(steps));
  }
};

} // namespace

TEST_F(RoadFrameCommandsTest, OpenLoadsEachGenerationGroupAndSaveWritesTheFileBackEqual)
{
  for (const int generation : {gen::k00400, gen::kP4100, gen::kP7600}) {
    SCOPED_TRACE(generation);
    const std::string path = File(("shop" + std::to_string(generation) + ".plu").c_str());
    ASSERT_TRUE(WritePluFile(path, generation, SampleProducts()));

    Open(path, generation);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    ASSERT_EQ(m_product->GetRecords().size(), 3u);
    EXPECT_EQ(m_product->GetRecord(0), nullptr);
    EXPECT_EQ(m_product->GetFileName(), path);
    EXPECT_EQ(m_frame->GetActiveTab(), 0);
    // A single PLU file is no combined data file.
    EXPECT_TRUE(m_frame->m_strDataFile.empty());

    // Save writes the edit to the same file at once, in the editor's generation.
    Edit(123456, "Apple pie, edited");
    Run(CDataRoad::ID_FILE_SAVE, {});
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_FALSE(m_product->IsModified());
    EXPECT_EQ(m_product->GetRecord(123456)->IsModified(), 0);
    EXPECT_EQ(GetFileVersionIndex(path, "P", nullptr, nullptr), EditorVersion());
    const PLUBucket back = ReadPluFile(path);
    EXPECT_TRUE(SameRecords(back, m_product->GetRecords()));
    EXPECT_EQ(back.at(123456)->Text(1), "Apple pie, edited");
  }
}

TEST_F(RoadFrameCommandsTest, SaveToWritesTheChosenGenerationAndTheEditorKeepsItsFile)
{
  const std::string path = File("shop.plu");
  ASSERT_TRUE(WritePluFile(path, gen::kP7600, SampleProducts()));
  Open(path, gen::kP7600);
  ASSERT_EQ(m_product->GetRecords().size(), 3u);

  for (const int target : {gen::k00400, gen::kP4100}) {
    SCOPED_TRACE(target);
    const std::string copy = File(("copy" + std::to_string(target) + ".plu").c_str());
    Run(CDataRoad::ID_FILE_SAVE_TO, {ChooseVersion(target), ChooseFile(copy)});
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(GetFileVersionIndex(copy, "P", nullptr, nullptr), target);
    const PLUBucket back = ReadPluFile(copy);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.at(kDept7Product42)->Text(0), "Scone");
    EXPECT_EQ(m_product->GetFileName(), path);
  }

  // Cancelling the generation choice writes nothing.
  Run(CDataRoad::ID_FILE_SAVE_TO, {Cancel()});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(File("never.plu"))));
}

TEST_F(RoadFrameCommandsTest, DeletingTheLastProductLeavesSaveOfferedAndSavesTheEmptyFile)
{
  const std::string path = File("one.plu");
  ASSERT_TRUE(WritePluFile(path, gen::kP7600, {{42, 399, "Bread roll"}}));
  Open(path, gen::kP7600);
  ASSERT_TRUE(m_product->DeleteRecord(42));
  m_frame->UpdateCommandStates();
  EXPECT_TRUE(m_frame->GetCommand(CDataRoad::ID_FILE_SAVE)->isEnabled());
  Run(CDataRoad::ID_FILE_SAVE, {});
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_TRUE(ReadPluFile(path).empty());
  // Saved and empty: nothing left to save.
  m_frame->UpdateCommandStates();
  EXPECT_FALSE(m_frame->GetCommand(CDataRoad::ID_FILE_SAVE)->isEnabled());
}

TEST_F(RoadFrameCommandsTest, NewAsksAboutChangesAndEmptiesTheEditors)
{
  const std::string path = File("shop.plu");
  ASSERT_TRUE(WritePluFile(path, gen::k00400, SampleProducts()));
  Open(path, gen::k00400);
  ASSERT_EQ(m_product->GetRecords().size(), 3u);

  // Changes and Cancel: everything stays.
  Edit(42, "Bread roll, edited");
  m_prompt.Answer(TZ_IDCANCEL);
  Run(CMainFrame::ID_NEW_SESSION, {});
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), GetLangString(3, "dataModified", 5573));
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
  EXPECT_TRUE(m_product->IsModified());

  // Yes without a combined data file: the product editor saves its own file.
  m_prompt.Answer(TZ_IDYES);
  Run(CMainFrame::ID_NEW_SESSION, {});
  EXPECT_EQ(ReadPluFile(path).at(42)->Text(1), "Bread roll, edited");
  EXPECT_TRUE(m_product->GetRecords().empty());
  EXPECT_TRUE(m_product->GetFileName().empty());
  EXPECT_FALSE(m_product->IsModified());
  EXPECT_EQ(GetProfileString(CDataRoad::kSettingsSection, CDataRoad::kDataFileEntry, "unset"), "");

  // Nothing changed: no question at all.
  Open(path, EditorVersion());
  const std::size_t asked = Messages().size();
  Run(CMainFrame::ID_NEW_SESSION, {});
  EXPECT_EQ(Messages().size(), asked);
  EXPECT_TRUE(m_product->GetRecords().empty());
}

// Open and Save To on the system, label and keyboard tabs open the file
// manager, receiving and sending; nothing is said.
TEST_F(RoadFrameCommandsTest, FileCommandsOfTheEditorTabsOpenTheFileManager)
{
  for (const int tab : {1, 2, 3}) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(m_frame->SelectTab(tab));
    for (const UINT id : {CDataRoad::ID_FILE_OPEN, CDataRoad::ID_FILE_SAVE_TO}) {
      const std::size_t before = Messages().size();
      Run(id, {On<CFileManagerDlg>([id](CFileManagerDlg* dialog) {
            EXPECT_EQ(dialog->Model().IsSending(), id == CDataRoad::ID_FILE_SAVE_TO);
            dialog->reject();
          })});
      EXPECT_EQ(Messages().size(), before) << id << testing::PrintToString(Messages());
    }
  }
  // The system tab opens on its logo page, whose empty list has nothing to save.
  ASSERT_TRUE(m_frame->SelectTab(1));
  m_frame->UpdateCommandStates();
  EXPECT_FALSE(m_frame->GetCommand(CDataRoad::ID_FILE_SAVE)->isEnabled());
}

// The keyboard document takes the frame's file commands on its tab: Open
// and Save To go through the file manager, and Save waits for a keyboard.
TEST_F(RoadFrameCommandsTest, FileCommandsOnTheKeyboardTabReachTheKeyboardDocument)
{
  ASSERT_TRUE(m_frame->SelectTab(3));
  m_frame->UpdateCommandStates();
  EXPECT_FALSE(m_frame->GetCommand(CDataRoad::ID_FILE_SAVE)->isEnabled());
  const std::size_t before = Messages().size();
  Run(CDataRoad::ID_FILE_OPEN, {Cancel()});
  Run(CDataRoad::ID_FILE_SAVE_TO, {Cancel()});
  EXPECT_EQ(Messages().size(), before);
}

// The label tab's form takes the frame's file commands: Open and Save To
// go through the file manager, each without a word of an editor to come.
TEST_F(RoadFrameCommandsTest, FileCommandsOnTheLabelTabReachTheLabelDesigner)
{
  ASSERT_TRUE(m_frame->SelectTab(2));
  const std::size_t before = Messages().size();
  Run(CDataRoad::ID_FILE_OPEN, {Cancel()});
  Run(CDataRoad::ID_FILE_SAVE_TO, {Cancel()});
  EXPECT_EQ(Messages().size(), before);
}

TEST_F(RoadFrameCommandsTest, SaveWithoutAFileNameAsksForOneAndACancelKeepsTheChanges)
{
  // Received from a scale: the records have no file yet.
  const std::string received = File("received.plu");
  ASSERT_TRUE(WritePluFile(received, gen::kP7600, SampleProducts()));
  ASSERT_EQ(m_road->LoadDataFile(received, false, true), 1);
  ASSERT_TRUE(m_product->IsModified());

  {
    // The save request's answer tells a caller such as New to stop.
    ModalScript script({Cancel()});
    EXPECT_EQ(m_road->OnFileSave(), 2);
    EXPECT_TRUE(script.Done());
  }
  Run(CDataRoad::ID_FILE_SAVE, {Cancel()});
  EXPECT_TRUE(m_product->IsModified());
  EXPECT_TRUE(m_product->GetFileName().empty());

  const std::string named = File("named.plu");
  Run(CDataRoad::ID_FILE_SAVE, {ChooseFile(named)});
  EXPECT_FALSE(m_product->IsModified());
  EXPECT_EQ(m_product->GetFileName(), named);
  EXPECT_TRUE(SameRecords(ReadPluFile(named), m_product->GetRecords()));
}
