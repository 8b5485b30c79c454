// The product editor's File commands as a user gives them from the main
// frame's menu, with real files: Open loads a PLU file of each generation
// group through the file manager's Load File, Save writes it back to its own
// file or sends through the file manager, Save To without a file manager
// writes another generation, New empties the editors after asking; every
// editor's Open and Save To open the file manager.
#include "core/datafile/DataKindName.h"
#include "core/datafile/FileVersionIndex.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "keyboard/filemanager/FileManagerKinds.h"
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
  // File Open with path chosen through the file manager's Load File; the
  // file is taken in its own generation, so no weight question comes.
  void Open(const std::string& path)
  {
    Run(CDataRoad::ID_FILE_OPEN, {tztest::PressLoadFile(), ChooseFile(path)});
  }
};

} // namespace

TEST_F(RoadFrameCommandsTest, OpenLoadsEachGenerationGroupAndSaveWritesTheFileBackEqual)
{
  for (const int generation : {gen::k00400, gen::kP4100, gen::kP7600}) {
    SCOPED_TRACE(generation);
    const std::string path = File(("shop" + std::to_string(generation) + ".plu").c_str());
    ASSERT_TRUE(WritePluFile(path, generation, SampleProducts()));

    Open(path);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    ASSERT_EQ(m_product->GetRecords().size(), 3u);
    EXPECT_EQ(m_product->GetRecord(0), nullptr);
    EXPECT_EQ(m_product->GetFileName(), path);
    EXPECT_EQ(m_frame->GetActiveTab(), 0);
    // A single PLU file is no combined data file.
    EXPECT_TRUE(m_frame->m_strDataFile.empty());

    // The editor takes the file's generation; Save writes the edit to the
    // same file at once, in it.
    EXPECT_EQ(EditorVersion(), generation);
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

// Without a file manager (none registered) Save To asks for a generation and a file.
TEST_F(RoadFrameCommandsTest, SaveToWritesTheChosenGenerationAndTheEditorKeepsItsFile)
{
  const std::string path = File("shop.plu");
  ASSERT_TRUE(WritePluFile(path, gen::kP7600, SampleProducts()));
  Open(path);
  ASSERT_EQ(m_product->GetRecords().size(), 3u);
  ClearFileManagerRunner(m_frame);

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

// Without a file manager (none registered) Open goes straight to the
// road's open dialog.
TEST_F(RoadFrameCommandsTest, OpenWithoutAFileManagerLoadsThroughTheRoadsDialog)
{
  const std::string path = File("shop.plu");
  ASSERT_TRUE(WritePluFile(path, EditorVersion(), SampleProducts()));
  ClearFileManagerRunner(m_frame);
  Run(CDataRoad::ID_FILE_OPEN, {ChooseFile(path)});
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
  EXPECT_EQ(m_product->GetFileName(), path);
}

TEST_F(RoadFrameCommandsTest, DeletingTheLastProductLeavesSaveOfferedAndSavesTheEmptyFile)
{
  const std::string path = File("one.plu");
  ASSERT_TRUE(WritePluFile(path, gen::kP7600, {{42, 399, "Bread roll"}}));
  Open(path);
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
  Open(path);
  ASSERT_EQ(m_product->GetRecords().size(), 3u);

  // Changes and Cancel: everything stays.
  Edit(42, "Bread roll, edited");
  m_prompt.Answer(TZ_IDCANCEL);
  Run(CMainFrame::ID_NEW_SESSION, {});
  ASSERT_EQ(Messages().size(), 1u);
  // Without a combined data file the question names the editor it is about.
  EXPECT_EQ(Messages().back(), QString::fromStdString(GetLangString(3, "editorDataModified", 5693))
                                 .arg(QString::fromStdString(GetDataKindName('P')))
                                 .toStdString());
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
  Open(path);
  const std::size_t asked = Messages().size();
  Run(CMainFrame::ID_NEW_SESSION, {});
  EXPECT_EQ(Messages().size(), asked);
  EXPECT_TRUE(m_product->GetRecords().empty());
}

// Open and Save To on every editor's tab open the file manager, receiving
// and sending; nothing is said.
TEST_F(RoadFrameCommandsTest, FileCommandsOfTheEditorTabsOpenTheFileManager)
{
  for (const int tab : {0, 1, 2, 3}) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(m_frame->SelectTab(tab));
    for (const UINT id : {CDataRoad::ID_FILE_OPEN, CDataRoad::ID_FILE_SAVE_TO}) {
      const std::size_t before = Messages().size();
      Run(id, {On<CFileManagerDlg>([id, tab](CFileManagerDlg* dialog) {
            EXPECT_EQ(dialog->Model().IsSending(), id == CDataRoad::ID_FILE_SAVE_TO);
            // The product tab sends its own kind.
            if (tab == 0 && id == CDataRoad::ID_FILE_SAVE_TO) {
              EXPECT_EQ(dialog->Model().GetTransferType(), DATA_PLU);
            }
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

// Without a file manager (none registered) a Save without a file name asks
// for one.
TEST_F(RoadFrameCommandsTest, SaveWithoutAFileNameAsksForOneAndACancelKeepsTheChanges)
{
  // Received from a scale: the records have no file yet.
  const std::string received = File("received.plu");
  ASSERT_TRUE(WritePluFile(received, gen::kP7600, SampleProducts()));
  ASSERT_EQ(m_road->LoadDataFile(received, false, true), 1);
  ASSERT_TRUE(m_product->IsModified());
  ClearFileManagerRunner(m_frame);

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

// The product editor's Save with no combined data file: its own file when it
// has one and no other editor holds changes; else the file manager sends PLU
// data with the editor's file name, and its answer is the save's.
TEST_F(RoadFrameCommandsTest, SaveWritesItsOwnFileOrSendsThroughTheFileManager)
{
  const std::string path = File("shop.plu");
  const std::string received = File("received.plu");
  ASSERT_TRUE(WritePluFile(received, EditorVersion(), SampleProducts()));
  const struct {
    const char* what;
    bool named;
    bool otherChanged;
    int answer;
    bool fileManager;
    LRESULT result;
  } cases[] = {
    {"own file", true, false, TZ_IDOK, false, 1},
    {"own file, another editor changed", true, true, TZ_IDOK, true, 1},
    {"no file name", false, false, TZ_IDOK, true, 1},
    {"no file name, cancelled", false, false, TZ_IDCANCEL, true, 2},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    ASSERT_TRUE(WritePluFile(path, EditorVersion(), SampleProducts()));
    // Each case from a fresh session: received products take no file name.
    ASSERT_EQ(m_road->OnNewEditSession(), 1);
    // The road's own entry, as for a file given on the command line.
    ASSERT_EQ(m_road->LoadDataFile(test.named ? path : received, false, !test.named), 1);
    ASSERT_EQ(m_product->GetFileName(), test.named ? path : std::string());
    ASSERT_NO_FATAL_FAILURE(Edit(123456, "Apple pie, edited"));
    CDocument* other = m_road->State().label;
    ASSERT_NE(other, nullptr);
    other->SetModifiedFlag(test.otherChanged);

    AnsweringFileManager fileManager(test.answer);
    // File Save of the product tab; the answer tells a caller such as New to
    // stop. No other window opens.
    ModalScript none({});
    EXPECT_EQ(m_road->OnFileSave(), test.result);
    EXPECT_TRUE(none.stray.isEmpty()) << none.stray.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    const bool written = ReadPluFile(path).at(123456)->Text(1) == "Apple pie, edited";
    if (test.fileManager) {
      ASSERT_EQ(fileManager.calls.size(), 1u);
      EXPECT_TRUE(fileManager.calls[0].send);
      EXPECT_EQ(fileManager.calls[0].type, DATA_PLU);
      EXPECT_EQ(fileManager.calls[0].fileName, test.named ? path : std::string());
      EXPECT_FALSE(written);
    } else {
      EXPECT_TRUE(fileManager.calls.empty());
      EXPECT_TRUE(written);
      EXPECT_FALSE(m_product->IsModified());
    }
    other->SetModifiedFlag(FALSE);
    m_product->SetModifiedFlag(FALSE);
  }
}
