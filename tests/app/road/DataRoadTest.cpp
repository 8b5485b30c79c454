// The road's messages and its combined data file: the frame hands out the
// editors' documents, loads a file it is given (received or not), saves the
// editors as one system data file (remembering the path only once it is
// written, reloading in the file's own generation), a backup copy clears no
// changed mark, a loader's error fails the combined load whatever its
// value, and the last data file is reopened or forgotten.
#include "app/designers/label/LabelDoc.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "app/editors/system/SystemDoc.h"
#include "platform/messages/AppMessages.h"
#include "core/datafile/FileVersionIndex.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"
#include "tests/app/road/RoadTestSupport.h"

#include <QFile>

using namespace producttest;
using namespace roadtest;

namespace {

class DataRoadTest : public RoadTest {
protected:
  // The editors hold the sample products of a PLU file in the editor's own
  // generation (no weight question).
  std::string LoadSamples()
  {
    const std::string path = File("shop.plu");
    EXPECT_TRUE(WritePluFile(path, gen::kP7600, SampleProducts()));
    EXPECT_EQ(m_road->LoadDataFile(path, false, false), 1);
    EXPECT_EQ(m_product->GetRecords().size(), 3u);
    return path;
  }

  static WPARAM Generation(int versionIndex, int scaleType)
  {
    return static_cast<WPARAM>(versionIndex) | static_cast<WPARAM>(scaleType) << 16;
  }
  WPARAM EditorGeneration() const
  {
    return Generation(EditorVersion(), m_product->GetEditLimits().scaleType);
  }

  std::string Remembered() const
  {
    return GetProfileString(CDataRoad::kSettingsSection, CDataRoad::kDataFileEntry, "");
  }
};

} // namespace

TEST_F(DataRoadTest, TheFrameHandsOutEachEditorsDocumentAndNothingElse)
{
  const RoadFrame state = m_road->State();
  const struct {
    WPARAM which;
    const CDocument* document;
  } cases[] = {
    {100, state.product}, {101, state.label}, {102, state.system}, {103, state.keyboard}, {104, nullptr}, {99, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    EXPECT_EQ(reinterpret_cast<const CDocument*>(Send(WM_GET_EDITOR_DOC, c.which, 0)), c.document);
  }
  EXPECT_NE(state.system, nullptr);
  EXPECT_NE(state.label, nullptr);
  EXPECT_NE(state.keyboard, nullptr);
}

TEST_F(DataRoadTest, AFileGivenToTheFrameLoadsAndAReceivedOneTakesNoName)
{
  const std::string path = File("received.plu");
  ASSERT_TRUE(WritePluFile(path, gen::kP7600, SampleProducts()));
  EXPECT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 1), 1);
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
  EXPECT_TRUE(m_product->IsModified());
  EXPECT_TRUE(m_product->GetFileName().empty());
  EXPECT_TRUE(m_frame->m_strDataFile.empty());

  // Changes in the editors: the load dialog asks first, and No loads nothing.
  const std::string other = File("other.plu");
  ASSERT_TRUE(WritePluFile(other, gen::kP7600, {{5, 10, "Tart"}}));
  m_prompt.Answer(TZ_IDNO);
  EXPECT_EQ(Send(WM_LOAD_DATA_FILE, 0, 0), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), GetLangString(3, "overwriteData", 5640));
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
  m_prompt.Answer(TZ_IDYES);
  EXPECT_EQ(Send(WM_LOAD_DATA_FILE, 0, 0, {ChooseFile(other)}), 1);
  EXPECT_EQ(m_product->GetRecords().size(), 1u);
  EXPECT_EQ(m_product->GetFileName(), other);
}

TEST_F(DataRoadTest, TheDataFileIsRememberedOnlyOnceItIsWritten)
{
  LoadSamples();
  Edit(42, "Bread roll, edited");

  // A folder that does not exist: the save fails, says why and changes nothing.
  const std::string nowhere = File("missing/shop.sis");
  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, EditorGeneration(), 1, {ChooseFile(nowhere)}), 1);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));
  EXPECT_TRUE(m_frame->m_strDataFile.empty());
  EXPECT_EQ(Remembered(), "");
  EXPECT_TRUE(m_product->IsModified());
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);

  // Cancel in the dialog: 0, nothing written.
  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, EditorGeneration(), 1, {Cancel()}), 0);
  EXPECT_TRUE(m_frame->m_strDataFile.empty());

  // A good path: written, then current and remembered; the marks go.
  const std::string shop = File("shop.sis");
  EXPECT_EQ(Send(WM_SAVE_DATA_FILE, EditorGeneration(), 1, {ChooseFile(shop)}), 1);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(m_frame->m_strDataFile, shop);
  EXPECT_EQ(Remembered(), shop);
  EXPECT_FALSE(m_product->IsModified());
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0);
  EXPECT_EQ(m_product->GetFileName(), shop);
  char kind = 0;
  EXPECT_EQ(GetFileVersionIndex(shop, "S", &kind, nullptr), EditorVersion());
  EXPECT_EQ(kind, 'S');

  // With a current data file the product editor's Save goes into it.
  Edit(42, "Bread roll, edited again");
  Run(CDataRoad::ID_FILE_SAVE, {});
  EXPECT_FALSE(m_product->IsModified());
  EXPECT_EQ(m_road->LoadDataFile(shop, false, false), 1);
  EXPECT_EQ(m_product->GetRecord(42)->Text(1), "Bread roll, edited again");
}

TEST_F(DataRoadTest, ABackupCopyClearsNoChangedMark)
{
  LoadSamples();
  const std::string shop = File("shop.sis");
  ASSERT_EQ(Send(WM_SAVE_DATA_FILE, EditorGeneration(), 1, {ChooseFile(shop)}), 1);
  Edit(123456, "Apple pie, after the save");

  const std::string backup = File("shop_backup.sis");
  EXPECT_EQ(m_road->SaveSystemFile(backup, EditorVersion(), 0, false, true), 0);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(backup)));
  EXPECT_TRUE(m_product->IsModified());
  EXPECT_EQ(m_product->GetRecord(123456)->IsModified(), 1);
  EXPECT_EQ(m_frame->m_strDataFile, shop);
  EXPECT_EQ(m_product->GetFileName(), shop);

  // The backup holds the change; the data file does not yet.
  ASSERT_EQ(m_road->LoadDataFile(backup, false, false), 1);
  EXPECT_EQ(m_product->GetRecord(123456)->Text(1), "Apple pie, after the save");
}

TEST_F(DataRoadTest, TheEditorsAreReloadedInTheSavedFilesOwnGeneration)
{
  LoadSamples();
  const struct {
    int scaleType;
    int version;
  } cases[] = {{0, gen::kP6400}, {1, GetLastVersionIndex(1)}, {0, GetLastVersionIndex(0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    m_frame->m_strDataFile.clear();
    const std::string path =
      File(("family" + std::to_string(c.scaleType) + "-" + std::to_string(c.version) + ".sis").c_str());
    const int version = c.version;
    ASSERT_EQ(Send(WM_SAVE_DATA_FILE, Generation(version, c.scaleType), 0, {ChooseFile(path)}), 1);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    int scaleType = -1;
    EXPECT_EQ(GetFileVersionIndex(path, "S", nullptr, &scaleType), version);
    EXPECT_EQ(scaleType, c.scaleType);
    // Reloaded from the file, in its generation.
    EXPECT_EQ(m_product->GetEditLimits().scaleType, c.scaleType);
    EXPECT_EQ(m_product->GetEditLimits().versionIndex, version);
    EXPECT_EQ(m_product->GetRecords().size(), 3u);
    EXPECT_EQ(m_product->GetRecord(kDept7Product42)->Text(0), "Scone");
    EXPECT_EQ(m_frame->m_strDataFile, path);
  }
}

TEST_F(DataRoadTest, ACombinedLoadSucceedsOnlyWhenEveryEditorSucceeds)
{
  LoadSamples();
  const std::string shop = File("shop.sis");
  ASSERT_EQ(Send(WM_SAVE_DATA_FILE, EditorGeneration(), 1, {ChooseFile(shop)}), 1);

  // The keyboard editor's answers: an error code is negative, odd or even.
  const struct {
    int keyboardResult;
    int loaded;
  } cases[] = {{1, 1}, {-3, 0}, {-2, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyboardResult);
    m_road->SetKindLoader('G', [&c](CFileConvert&, bool, bool) { return c.keyboardResult; });
    EXPECT_EQ(m_road->LoadDataFile(shop, false, false), c.loaded);
    // The other editors still took their part.
    EXPECT_EQ(m_product->GetRecords().size(), 3u);
    EXPECT_EQ(m_frame->m_strDataFile, shop);
  }
}

TEST_F(DataRoadTest, TheLastDataFileIsReopenedOrForgotten)
{
  LoadSamples();
  const std::string shop = File("shop.sis");
  ASSERT_EQ(Send(WM_SAVE_DATA_FILE, EditorGeneration(), 1, {ChooseFile(shop)}), 1);
  ASSERT_EQ(Remembered(), shop);
  m_product->ResetDocument();
  ASSERT_TRUE(m_product->GetRecords().empty());

  m_road->ReopenLastDataFile();
  EXPECT_EQ(m_product->GetRecords().size(), 3u);
  EXPECT_EQ(Remembered(), shop);

  // Gone since: the user is told, and the setting forgotten.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(shop)));
  m_road->ReopenLastDataFile();
  ASSERT_EQ(m_prompt.Calls().size(), 1u);
  EXPECT_EQ(m_prompt.Calls().back().text, shop);
  EXPECT_EQ(m_prompt.Calls().back().caption, GetLangString(4, "failedToLoad", 6172));
  EXPECT_EQ(Remembered(), "");
}

TEST_F(DataRoadTest, AtStartTheLastDataFileIsLoadedAgain)
{
  LoadSamples();
  const std::string shop = File("shop.sis");
  ASSERT_EQ(Send(WM_SAVE_DATA_FILE, EditorGeneration(), 1, {ChooseFile(shop)}), 1);
  ASSERT_EQ(Remembered(), shop);
  StopProgram();

  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return m_product->GetRecords().size() == 3u; }));
  EXPECT_EQ(m_frame->m_strDataFile, shop);
  EXPECT_EQ(m_product->GetFileName(), shop);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(DataRoadTest, AKeyLayoutFileGoesToTheKeyboardEditor)
{
  // A key-layout file belongs to the keyboard editor, which takes its name.
  const std::string layout = File("keys.xml");
  {
    QFile file(QString::fromStdString(layout));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n"
               "<TzKeyboardList FileType=\"Keyboard\" Version=\"1\" FamilyName=\"Q series\"></TzKeyboardList>\n");
  }
  EXPECT_EQ(m_road->LoadDataFile(layout, false, false), 1);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(m_frame->GetActiveTab(), 3);
  EXPECT_EQ(m_road->State().keyboard->GetPathName(), layout);
  EXPECT_TRUE(m_road->State().keyboard->GetKeyboards().empty());
}
