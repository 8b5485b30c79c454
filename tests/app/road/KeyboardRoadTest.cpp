// Keyboards through the support tool's main frame: a keyboard data file
// opened from the frame fills the keyboard document, and the keyboard tab's
// Save writes them back, to the file itself or, when they came with a system
// data file, through the frame into that file.
#include "app/gui/MDITabFrame.h"
#include "app/shell/KeyFrame.h"
#include "convert/framework/FileConvert.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "platform/messages/AppMessages.h"
#include "tests/app/road/RoadTestSupport.h"
#include "tests/support/RecordingPrompt.h"

#include <QApplication>
#include <QFileInfo>

using namespace roadtest;

namespace {

class KeyboardRoadTest : public RoadTest {
protected:
  // A keyboard data file of the editors' generation with the family's
  // default keyboards, one of them described.
  std::string WriteKeyboardFile(const char* name, const std::string& description)
  {
    const std::string path = File(name);
    CKeyboardDoc maker;
    maker.OnSetDefaults();
    CKeyboard* described = Described(maker);
    if (!described)
      return {};
    described->SetDescription(description);
    maker.SetPathName(path);
    maker.SetSaveKind(CKeyboardDoc::kSaveDataFile);
    tztest::RecordingPrompt prompt;
    EXPECT_EQ(maker.InstigateSave(), UINT{TZ_IDOK});
    for (const auto& call : prompt.Calls())
      ADD_FAILURE() << "no message expected: " << call.text;
    m_keys.clear();
    for (const auto& [key, keyboard] : maker.GetKeyboards())
      m_keys.push_back(key);
    return path;
  }

  // The keyboard the tests describe: the last of the map, never the first
  // (current) one, whose description the form owns.
  static CKeyboard* Described(const CKeyboardDoc& doc)
  {
    if (doc.GetKeyboards().size() < 2)
      return nullptr;
    return doc.GetKeyboards().rbegin()->second.get();
  }

  // The keyboards of a data file as a fresh document reads them.
  static std::unique_ptr<CKeyboardDoc> ReadBack(const std::string& path)
  {
    auto doc = std::make_unique<CKeyboardDoc>();
    CFileConvert convert(path, true);
    convert.SuppressDialogs(1);
    EXPECT_EQ(convert.Create(1, "CDEFGLPS"), 1) << "error " << convert.GetLastError();
    convert.SetInName(path);
    EXPECT_EQ(doc->LoadKeyboards(convert, true, false), 1);
    return doc;
  }

  std::vector<DWORD> KeysOf(const CKeyboardDoc& doc) const
  {
    std::vector<DWORD> keys;
    for (const auto& [key, keyboard] : doc.GetKeyboards())
      keys.push_back(key);
    return keys;
  }

  void SelectKeyboardTab()
  {
    for (int tab = 0; tab < m_frame->GetTabCount(); ++tab) {
      if (qobject_cast<CKeyFrame*>(m_frame->GetTabFrame(tab))) {
        ASSERT_TRUE(m_frame->SelectTab(tab));
      }
    }
    QApplication::processEvents();
    ASSERT_EQ(m_frame->GetActiveTab(), 3);
  }

  std::vector<DWORD> m_keys;
};

} // namespace

TEST_F(KeyboardRoadTest, AKeyboardFileOpenedFromTheFrameIsSavedBackByTheKeyboardTab)
{
  const std::string path = WriteKeyboardFile("keys.dat", "Deli");
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(path.c_str()), 0), 1);
  CKeyboardDoc* doc = m_road->State().keyboard;
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(KeysOf(*doc), m_keys);
  ASSERT_NE(Described(*doc), nullptr);
  EXPECT_EQ(Described(*doc)->GetDescription(), "Deli");
  EXPECT_NE(doc->GetCurrentKeyboard(), nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_FALSE(doc->IsModified());

  // An edit on a page marks the document; the tab's Save writes the file.
  Described(*doc)->SetDescription("Bakery");
  Described(*doc)->GetPage(0)->GetPageContainer()->SetModified(TRUE);
  ASSERT_TRUE(doc->IsModified());
  ASSERT_NO_FATAL_FAILURE(SelectKeyboardTab());
  EXPECT_TRUE(m_road->IsEditorFileCommandEnabled(CDataRoad::ID_FILE_SAVE));
  tztest::RecordingPrompt prompt;
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  for (const auto& call : prompt.Calls())
    ADD_FAILURE() << "no message expected: " << call.text;
  EXPECT_FALSE(doc->IsModified());

  std::unique_ptr<CKeyboardDoc> saved = ReadBack(path);
  EXPECT_EQ(KeysOf(*saved), m_keys);
  ASSERT_NE(Described(*saved), nullptr);
  EXPECT_EQ(Described(*saved)->GetDescription(), "Bakery");
}

TEST_F(KeyboardRoadTest, KeyboardsOfASystemFileGoBackIntoItThroughTheFrame)
{
  const std::string keys = WriteKeyboardFile("keys.dat", "Deli");
  ASSERT_FALSE(keys.empty());
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(keys.c_str()), 0), 1);
  // The editors saved together: the keyboards go into the system file.
  const std::string sis = File("shop.sis");
  const EDIT_LIMITS limits = m_road->State().keyboard->GetLimits();
  ASSERT_EQ(m_road->SaveSystemFile(sis, limits.versionIndex, limits.scaleType, false), 0);
  ASSERT_EQ(Send(WM_LOAD_DATA_FILE, reinterpret_cast<WPARAM>(sis.c_str()), 0), 1);
  ASSERT_EQ(m_frame->m_strDataFile, sis);

  CKeyboardDoc* doc = m_road->State().keyboard;
  EXPECT_EQ(KeysOf(*doc), m_keys);
  ASSERT_NE(Described(*doc), nullptr);
  EXPECT_EQ(Described(*doc)->GetDescription(), "Deli");
  Described(*doc)->SetDescription("Fish");
  Described(*doc)->GetPage(0)->GetPageContainer()->SetModified(TRUE);

  // Save on the keyboard tab asks the frame to write every editor into the
  // data file; the document is clean once it is written.
  ASSERT_NO_FATAL_FAILURE(SelectKeyboardTab());
  tztest::RecordingPrompt prompt;
  m_road->OnEditorFileCommand(CDataRoad::ID_FILE_SAVE);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(m_frame->m_strDataFile, sis);

  std::unique_ptr<CKeyboardDoc> saved = ReadBack(sis);
  EXPECT_EQ(KeysOf(*saved), m_keys);
  ASSERT_NE(Described(*saved), nullptr);
  EXPECT_EQ(Described(*saved)->GetDescription(), "Fish");
}
