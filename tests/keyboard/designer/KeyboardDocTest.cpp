// The keyboard document: its modified flag over the keyboards, the routing
// of Save (main frame's data file, the document's own keyboard or data file,
// the file manager), loads that lose nothing on a bad file, Load Defaults,
// Reset, the frame title and the print page geometry. Real files in a
// temporary folder.
#include "keyboard/designer/KeyboardDoc.h"

#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "core/app/AppCore.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyPageContainer.h"
#include "keyboard/designer/KeyPageEditor.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardFile.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/messages/AppMessages.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace keyboard_doc_test {

// Stands in for the main frame: records the messages the document sends.
class FakeFrame : public QWidget {
public:
  struct Message {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> messages;

protected:
  bool event(QEvent* event) override
  {
    if (CAppMessageEvent* message = AsAppMessage(event)) {
      messages.push_back({message->Message(), message->WParam(), message->LParam()});
      message->SetResult(1);
      return true;
    }
    return QWidget::event(event);
  }
};

class KeyboardDocTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(m_files.isValid());
    m_doc = std::make_unique<CKeyboardDoc>();
  }

  std::string File(const char* name) const { return m_files.filePath(QString::fromLatin1(name)).toStdString(); }

  // The family's default keyboards, as Load Defaults makes them, then
  // taken as saved.
  void LoadDefaults(int family = SCALE_FAMILY_Q)
  {
    EDIT_LIMITS limits = m_doc->GetLimits();
    limits.scaleType = family;
    m_doc->SetLimits(limits);
    m_doc->OnSetDefaults();
    ASSERT_FALSE(m_doc->GetKeyboards().empty());
    m_doc->SetModifiedFlag(FALSE);
  }

  // The host of a program with count modified documents.
  void Host(int count, const std::string& dataFile = std::string())
  {
    KeyboardDocHost host;
    host.mainWindow = [this]() -> QWidget* { return &m_frame; };
    host.dataFile = [dataFile] { return dataFile; };
    host.countModifiedDocs = [count] { return count; };
    m_doc->SetHost(host);
  }

  // A button laid over the first button of the current keyboard's first page.
  void AddOverlappingButton()
  {
    CKeyboardEditor* page = m_doc->GetCurrentKeyboard()->GetPage(0);
    ASSERT_NE(page, nullptr);
    CKeyboardContainer* buttons = page->GetPageContainer();
    ASSERT_GT(buttons->GetSize(), 0);
    const CRect first = buttons->GetAt(0)->GetRect();
    auto button = std::make_unique<CKeyButton>();
    button->SetRect(first.left + 5, first.top + 5, first.right + 5, first.bottom + 5);
    buttons->Add(std::move(button));
    buttons->SetModified(TRUE);
  }

  static QByteArray Contents(const std::string& path)
  {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static void WriteFile(const std::string& path, const QByteArray& bytes)
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // A scale data file's keyboards loaded into doc as the frame hands them over.
  static int OpenDataFile(CKeyboardDoc& doc, const std::string& path)
  {
    CFileConvert convert(path, true);
    convert.SuppressDialogs(1);
    EXPECT_EQ(convert.Create(1, "G"), 1) << "error " << convert.GetLastError();
    convert.SetInName(path);
    return doc.LoadKeyboards(convert, true, false);
  }

  std::vector<DWORD> Keys() const
  {
    std::vector<DWORD> keys;
    for (const auto& [key, keyboard] : m_doc->GetKeyboards())
      keys.push_back(key);
    return keys;
  }

  QTemporaryDir m_files;
  FakeFrame m_frame;
  std::unique_ptr<CKeyboardDoc> m_doc;
};

// ---- The modified flag -----------------------------------------------------------

TEST_F(KeyboardDocTest, AnEditOnAnyKeyboardsPageMakesTheDocumentModified)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  ASSERT_FALSE(m_doc->IsModified());
  // An edit on a keyboard that is not the current one.
  CKeyboard* other = nullptr;
  for (const auto& [key, keyboard] : m_doc->GetKeyboards())
    if (keyboard.get() != m_doc->GetCurrentKeyboard())
      other = keyboard.get();
  ASSERT_NE(other, nullptr);
  other->GetPage(0)->GetPageContainer()->SetModified(TRUE);
  EXPECT_TRUE(m_doc->IsModified());

  // Cleared once saved: the keyboards' marks go with the document's.
  m_doc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_FALSE(other->IsModified());
}

// ---- Save routing ------------------------------------------------------------------

TEST_F(KeyboardDocTest, SaveWithADataFileOpenAsksTheMainFrameAndLeavesTheMarkToIt)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults(SCALE_FAMILY_LK));
  EDIT_LIMITS limits = m_doc->GetLimits();
  limits.versionIndex = 31;
  m_doc->SetLimits(limits);
  const std::string own = File("own.kbd");
  m_doc->SetPathName(own);
  m_doc->SetSaveKind(CKeyboardDoc::kSaveKeyboardFile);
  m_doc->SetModifiedFlag(TRUE);
  Host(1, File("shop.sis"));

  EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});
  ASSERT_EQ(m_frame.messages.size(), 1u);
  EXPECT_EQ(m_frame.messages[0].id, WM_SAVE_DATA_FILE);
  EXPECT_EQ(m_frame.messages[0].wParam, WPARAM{0x0002001F});
  EXPECT_EQ(m_frame.messages[0].lParam, 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(own))) << "the document writes no file of its own";
  // Only the main frame knows whether the data file was written.
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(KeyboardDocTest, SaveOfAKeyboardFileRewritesItAndReadsBackEqual)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  const std::string path = File("keys.kbd");
  m_doc->SetPathName(path);
  m_doc->SetSaveKind(CKeyboardDoc::kSaveKeyboardFile);
  m_doc->GetCurrentKeyboard()->SetDescription("Counter");
  m_doc->SetModifiedFlag(TRUE);
  Host(1);
  tztest::RecordingPrompt prompt;

  EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});
  EXPECT_TRUE(prompt.Calls().empty()) << prompt.Calls().front().text;
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_TRUE(m_frame.messages.empty());

  CKeyboardDoc reread;
  CFileConvert convert(path, true);
  convert.SetFileType(CKeyboardDoc::kSourceKeyboardFile);
  ASSERT_EQ(reread.LoadKeyboards(convert, false, false), 1);
  std::vector<DWORD> keys;
  for (const auto& [key, keyboard] : reread.GetKeyboards())
    keys.push_back(key);
  EXPECT_EQ(keys, Keys());
  EXPECT_EQ(reread.GetKeyboard(m_doc->GetCurrentKeyboard()->MakeKey())->GetDescription(), "Counter");
  EXPECT_EQ(reread.GetPathName(), path);
  EXPECT_EQ(reread.GetSaveKind(), CKeyboardDoc::kSaveKeyboardFile);
  EXPECT_EQ(reread.GetSourceType(), CKeyboardDoc::kSourceKeyboardFile);
  EXPECT_FALSE(reread.IsModified());
}

// A save that fails is told and keeps the document modified and the file on
// disk as it was: a layout the file refuses, and a folder that is not there.
TEST_F(KeyboardDocTest, AFailedSaveIsToldAndKeepsTheMarkAndTheFile)
{
  struct Case {
    const char* name;
    bool overlap;
    bool missingFolder;
    int saveKind;
  };
  const Case cases[] = {
    {"overlapping buttons", true, false, CKeyboardDoc::kSaveKeyboardFile},
    {"no such folder", false, true, CKeyboardDoc::kSaveKeyboardFile},
    {"a data file in no such folder", false, true, CKeyboardDoc::kSaveDataFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_doc = std::make_unique<CKeyboardDoc>();
    ASSERT_NO_FATAL_FAILURE(LoadDefaults());
    const std::string path = c.missingFolder ? File("gone/keys.kbd") : File("keys.kbd");
    if (!c.missingFolder) {
      ASSERT_NO_FATAL_FAILURE(WriteFile(path, "the file as it was"));
    }
    if (c.overlap) {
      ASSERT_NO_FATAL_FAILURE(AddOverlappingButton());
    }
    m_doc->SetPathName(path);
    m_doc->SetSaveKind(c.saveKind);
    m_doc->SetModifiedFlag(TRUE);
    Host(1);
    tztest::RecordingPrompt prompt;

    EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDCANCEL});
    EXPECT_EQ(prompt.Calls().size(), 1u);
    EXPECT_TRUE(m_doc->IsModified());
    if (!c.missingFolder) {
      EXPECT_EQ(Contents(path), QByteArray("the file as it was"));
    }
    EXPECT_EQ(m_doc->GetPathName(), path);
  }
}

TEST_F(KeyboardDocTest, SaveWithAnotherModifiedDocumentGoesThroughTheFileManager)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  const std::string path = File("keys.kbd");
  m_doc->SetPathName(path);
  m_doc->SetSaveKind(CKeyboardDoc::kSaveKeyboardFile);
  struct Case {
    int answer;
    bool modifiedAfter;
  };
  for (const Case c : {Case{TZ_IDCANCEL, true}, Case{TZ_IDOK, false}}) {
    SCOPED_TRACE(c.answer);
    m_doc->SetModifiedFlag(TRUE);
    Host(2);
    KeyboardDocHost host = m_doc->GetHost();
    std::vector<std::string> calls;
    host.fileManager = [&](bool send, int kind, const std::string& name) {
      calls.push_back((send ? "send " : "receive ") + std::to_string(kind) + " " + name);
      return c.answer;
    };
    m_doc->SetHost(host);
    EXPECT_EQ(m_doc->InstigateSave(), static_cast<UINT>(c.answer));
    EXPECT_EQ(calls, std::vector<std::string>{"send 108 " + path});
    EXPECT_EQ(m_doc->IsModified() != FALSE, c.modifiedAfter);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  }
}

TEST_F(KeyboardDocTest, SaveWithoutKeyboardsSaysSoAndWritesNothing)
{
  const std::string path = File("keys.kbd");
  m_doc->SetPathName(path);
  m_doc->SetModifiedFlag(TRUE);
  tztest::RecordingPrompt prompt;
  EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, GetLangString(33, "noKeyboardsToSave", 4101));
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// ---- Loading ---------------------------------------------------------------------------

// A file that is no keyboard file is refused and the keyboards stay.
TEST_F(KeyboardDocTest, AFileThatIsNoKeyboardFileLeavesTheKeyboardsAsTheyWere)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  const std::string own = File("own.kbd");
  m_doc->SetPathName(own);
  m_doc->SetSaveKind(CKeyboardDoc::kSaveKeyboardFile);
  const std::vector<DWORD> before = Keys();
  CKeyboard* current = m_doc->GetCurrentKeyboard();
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
    {"empty", ""},
    {"another root", "<?xml version=\"1.0\"?>\n<Labels><Label/></Labels>\n"},
    {"cut short", "<?xml version=\"1.0\"?>\n<TzKeyboardList><Keyboard ID=\"1\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("foreign.kbd");
    ASSERT_NO_FATAL_FAILURE(WriteFile(path, c.text));
    CFileConvert convert(path, true);
    convert.SetFileType(CKeyboardDoc::kSourceKeyboardFile);
    EXPECT_LT(m_doc->LoadKeyboards(convert, false, false), 0);
    EXPECT_EQ(Keys(), before);
    EXPECT_EQ(m_doc->GetCurrentKeyboard(), current);
    EXPECT_EQ(m_doc->GetPathName(), own) << "a later save must not replace the file that was read";
  }
}

TEST_F(KeyboardDocTest, KeyboardsSavedAsADataFileComeBackFromIt)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  const std::string path = File("keys.key");
  m_doc->SetPathName(path);
  m_doc->SetSaveKind(CKeyboardDoc::kSaveDataFile);
  m_doc->GetCurrentKeyboard()->SetDescription("Deli");
  m_doc->SetModifiedFlag(TRUE);
  Host(1);
  tztest::RecordingPrompt prompt;
  EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});
  EXPECT_FALSE(m_doc->IsModified());
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));

  CKeyboardDoc reread;
  CFileConvert convert(path, true);
  convert.SuppressDialogs(1);
  ASSERT_EQ(convert.Create(1, "G"), 1) << "error " << convert.GetLastError();
  convert.SetInName(path);
  EXPECT_EQ(reread.LoadKeyboards(convert, false, false), 1);
  std::vector<DWORD> keys;
  for (const auto& [key, keyboard] : reread.GetKeyboards())
    keys.push_back(key);
  EXPECT_EQ(keys, Keys());
  EXPECT_EQ(reread.GetKeyboard(m_doc->GetCurrentKeyboard()->MakeKey())->GetDescription(), "Deli");
  EXPECT_EQ(reread.GetSaveKind(), CKeyboardDoc::kSaveDataFile);
  EXPECT_EQ(reread.GetPathName(), path);
  EXPECT_NE(reread.GetCurrentKeyboard(), nullptr);
  EXPECT_FALSE(reread.IsModified());
  for (const auto& call : prompt.Calls())
    ADD_FAILURE() << "no message expected: " << call.text;
}

// Merge Files: the keyboards of the file join those held; a keyboard held
// under the same key stays as it was.
TEST_F(KeyboardDocTest, AMergedKeyboardFileAddsOnlyKeyboardsNotHeld)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  const std::vector<DWORD> qKeys = Keys();
  const DWORD sharedKey = m_doc->GetCurrentKeyboard()->MakeKey();
  m_doc->GetCurrentKeyboard()->SetDescription("From the file");
  const std::string path = File("q.kbd");
  m_doc->SetPathName(path);
  m_doc->SetSaveKind(CKeyboardDoc::kSaveKeyboardFile);
  ASSERT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});

  CKeyboardDoc merged;
  EDIT_LIMITS limits = merged.GetLimits();
  limits.scaleType = SCALE_FAMILY_Q;
  merged.SetLimits(limits);
  std::unique_ptr<CKeyboard> held = merged.CreateKeyboard(sharedKey & 0xFFFF, static_cast<int>(sharedKey >> 16), false);
  ASSERT_NE(held, nullptr);
  held->SetDescription("Held");
  merged.StoreKeyboard(std::move(held));
  std::unique_ptr<CKeyboard> own = merged.CreateKeyboard(KEYBOARD_TYPE_DYNAMIC, 77, false);
  ASSERT_NE(own, nullptr);
  const DWORD ownKey = own->MakeKey();
  merged.StoreKeyboard(std::move(own));

  merged.SetMerging(true);
  CFileConvert convert(path, true);
  convert.SetFileType(CKeyboardDoc::kSourceKeyboardFile);
  ASSERT_EQ(merged.LoadKeyboards(convert, false, false), 1);
  merged.SetMerging(false);
  EXPECT_NE(merged.GetKeyboard(ownKey), nullptr);
  for (const DWORD key : qKeys)
    EXPECT_NE(merged.GetKeyboard(key), nullptr) << std::hex << key;
  EXPECT_EQ(merged.GetKeyboard(sharedKey)->GetDescription(), "Held");
}

// A style file's models restyle the buttons of the same assignment and mark
// the keyboards modified; a file without models changes nothing.
TEST_F(KeyboardDocTest, ApplyStyleTakesTheModelsOfAStyleFile)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  const auto firstButton = [](CKeyboard* keyboard) {
    return static_cast<CKeyButton*>(keyboard->GetPage(0)->GetPageContainer()->GetAt(0));
  };
  const std::string plain = File("plain.kbd");
  m_doc->SetPathName(plain);
  m_doc->SetSaveKind(CKeyboardDoc::kSaveKeyboardFile);
  ASSERT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});
  EXPECT_FALSE(m_doc->ApplyStyleFile(plain)) << "unassigned buttons make no models";
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_TRUE(m_doc->GetStyleFileName().empty());

  CKeyButton* model = firstButton(m_doc->GetCurrentKeyboard());
  ASSERT_NE(model, nullptr);
  model->SetAssignType(2);
  model->SetColour(0x123456);
  const std::string styles = File("styles.kbd");
  m_doc->SetPathName(styles);
  ASSERT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});

  CKeyboardDoc styled;
  EDIT_LIMITS limits = styled.GetLimits();
  limits.scaleType = SCALE_FAMILY_Q;
  styled.SetLimits(limits);
  styled.OnSetDefaults();
  styled.SetModifiedFlag(FALSE);
  CKeyButton* button = firstButton(styled.GetCurrentKeyboard());
  button->SetAssignType(2);
  ASSERT_TRUE(styled.ApplyStyleFile(styles));
  EXPECT_EQ(button->GetColour(), COLORREF{0x123456});
  EXPECT_EQ(styled.GetStyleFileName(), styles);
  EXPECT_EQ(styled.GetDefaultStyleFileName(), styles);
  EXPECT_TRUE(styled.IsModified());
}

// ---- Load Defaults and Reset ------------------------------------------------------------

TEST_F(KeyboardDocTest, LoadDefaultsMakesTheFamilysKeyboardsAndTheFirstCurrent)
{
  for (const int family : {SCALE_FAMILY_Q, SCALE_FAMILY_LK}) {
    SCOPED_TRACE(family);
    m_doc = std::make_unique<CKeyboardDoc>();
    ASSERT_NO_FATAL_FAILURE(LoadDefaults(family));
    const auto table = CKeyboardTypes::GetDefaultKeyboardTBL(family);
    EXPECT_EQ(m_doc->GetKeyboards().size(), table.size());
    ASSERT_NE(m_doc->GetCurrentKeyboard(), nullptr);
    EXPECT_EQ(m_doc->GetCurrentKeyboard()->MakeKey(), CKeyboard::MakeKey(table.front().ID, table.front().Type));
  }
  EXPECT_EQ(m_doc->GetKeyboards().size(), 4u) << "the LK family's four keyboards";
}

TEST_F(KeyboardDocTest, LoadDefaultsOverKeyboardsAsksFirst)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  m_doc->GetCurrentKeyboard()->SetDescription("Mine");
  tztest::RecordingPrompt prompt;
  prompt.Answer(TZ_IDNO);
  m_doc->OnSetDefaults();
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_DEFMASK, unsigned{TZ_MB_DEFBUTTON2});
  EXPECT_EQ(m_doc->GetCurrentKeyboard()->GetDescription(), "Mine");
  EXPECT_FALSE(m_doc->IsModified());

  prompt.Answer(TZ_IDYES);
  m_doc->OnSetDefaults();
  EXPECT_NE(m_doc->GetCurrentKeyboard()->GetDescription(), "Mine");
  EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(KeyboardDocTest, ResetEmptiesTheDocument)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  m_doc->SetPathName(File("keys.kbd"));
  m_doc->SetSourceType(CKeyboardDoc::kSourceKeyboardFile);
  m_doc->SetModifiedFlag(TRUE);
  QListWidget list;
  list.addItem(QStringLiteral("65 key keyboard"));
  m_doc->AttachKeyboardList(&list);
  m_doc->Reset();
  EXPECT_TRUE(m_doc->GetKeyboards().empty());
  EXPECT_EQ(m_doc->GetCurrentKeyboard(), nullptr);
  EXPECT_TRUE(m_doc->GetPathName().empty());
  EXPECT_EQ(m_doc->GetSourceType(), 0);
  EXPECT_EQ(list.count(), 0);
  EXPECT_FALSE(m_doc->IsModified());
}

// The list order is the order keyboards are saved in.
TEST_F(KeyboardDocTest, GetAllFollowsTheKeyboardList)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  std::vector<DWORD> keys = Keys();
  ASSERT_GE(keys.size(), 2u);
  QListWidget list;
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    auto* item = new QListWidgetItem(QStringLiteral("k"), &list);
    item->setData(Qt::UserRole, static_cast<uint>(*key));
  }
  auto* stale = new QListWidgetItem(QStringLiteral("gone"), &list);
  stale->setData(Qt::UserRole, 0xFFFFu);
  m_doc->AttachKeyboardList(&list);
  std::vector<DWORD> listed;
  for (CKeyboard* keyboard : m_doc->GetAll())
    listed.push_back(keyboard->MakeKey());
  EXPECT_EQ(listed, std::vector<DWORD>(keys.rbegin(), keys.rend()));
}

TEST_F(KeyboardDocTest, StoringUnderAHeldKeyHandsTheCurrentKeyboardOver)
{
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  CKeyboard* current = m_doc->GetCurrentKeyboard();
  std::unique_ptr<CKeyboard> replacement = m_doc->CreateKeyboard(current->GetType(), current->GetID(), false);
  ASSERT_NE(replacement, nullptr);
  CKeyboard* stored = m_doc->StoreKeyboard(std::move(replacement));
  EXPECT_EQ(m_doc->GetCurrentKeyboard(), stored);
  EXPECT_EQ(m_doc->GetKeyboard(stored->MakeKey()), stored);
  EXPECT_EQ(m_doc->GetKeyboard(0xDEAD0003), nullptr);
}

// ---- Commands, title, geometry -------------------------------------------------------------

TEST_F(KeyboardDocTest, SaveApplyStyleAndMergeNeedACurrentKeyboard)
{
  const UINT needCurrent[] = {CKeyboardDoc::ID_FILE_SAVE, CKeyboardDoc::ID_APPLY_STYLE, CKeyboardDoc::ID_MERGE_FILES};
  const UINT always[] = {CKeyboardDoc::ID_SAVE_TO, CKeyboardDoc::ID_FILE_OPEN, CKeyboardDoc::ID_LOAD_DEFAULTS,
                         CKeyboardDoc::ID_NEW_SESSION};
  for (const UINT id : needCurrent)
    EXPECT_FALSE(m_doc->IsCommandEnabled(id)) << id;
  for (const UINT id : always)
    EXPECT_TRUE(m_doc->IsCommandEnabled(id)) << id;
  ASSERT_NO_FATAL_FAILURE(LoadDefaults());
  for (const UINT id : needCurrent)
    EXPECT_TRUE(m_doc->IsCommandEnabled(id)) << id;
}

TEST_F(KeyboardDocTest, NewAsksTheMainFrameForANewSession)
{
  Host(0);
  EXPECT_TRUE(m_doc->OnCommand(CKeyboardDoc::ID_NEW_SESSION));
  ASSERT_EQ(m_frame.messages.size(), 1u);
  EXPECT_EQ(m_frame.messages[0].id, WM_NEW_EDIT_SESSION);
  EXPECT_FALSE(m_doc->OnCommand(1));
}

TEST_F(KeyboardDocTest, TheFrameTitleNamesTheFileWhenThereIsOne)
{
  std::string shown;
  KeyboardDocHost host;
  host.statusText = [&shown](const std::string& text) { shown = text; };
  m_doc->SetHost(host);
  m_doc->SetFrameTitle("65 key keyboard");
  EXPECT_EQ(shown, "65 key keyboard");
  m_doc->SetPathName("/a/rather/long/folder/name/that/goes/on/and/on/keys.kbd");
  m_doc->SetFrameTitle("65 key keyboard");
  EXPECT_EQ(shown.rfind("65 key keyboard - [", 0), 0u) << shown;
  EXPECT_EQ(shown.back(), ']');
  EXPECT_NE(shown.find("keys.kbd]"), std::string::npos) << shown;
  EXPECT_LT(shown.size(), std::string("65 key keyboard - [/a/rather/long/folder/name/that/goes/on/and/on/keys.kbd]").size());
}

TEST_F(KeyboardDocTest, ThePrintablePageLeavesAnEighthInchAndAFifthInchBorder)
{
  struct Case {
    int dpi;
    int width, height;
    CRect page;
  };
  // 300 x 0.2f is a hair above 60; 96 x 0.2f a hair above 19.2.
  const Case cases[] = {
    {300, 2550, 3300, CRect(37, 60, 2513, 3240)},
    {96, 816, 1056, CRect(12, 19, 804, 1037)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    QImage sheet(c.width, c.height, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(c.dpi / 0.0254 + 0.5);
    sheet.setDotsPerMeterX(dotsPerMeter);
    sheet.setDotsPerMeterY(dotsPerMeter);
    m_doc->ComputePageSize(&sheet);
    const CRect page = m_doc->GetPageRect();
    EXPECT_EQ(page.left, c.page.left);
    EXPECT_EQ(page.top, c.page.top);
    EXPECT_EQ(page.right, c.page.right);
    EXPECT_EQ(page.bottom, c.page.bottom);
  }
  EXPECT_TRUE(CKeyboardDoc::InsideRect(CRect(0, 0, 10, 10), CRect(0, 0, 10, 10)));
  EXPECT_FALSE(CKeyboardDoc::InsideRect(CRect(0, 0, 10, 10), CRect(0, 0, 11, 10)));
  EXPECT_FALSE(CKeyboardDoc::InsideRect(CRect(0, 0, 10, 10), CRect(-1, 0, 10, 10)));
}


// ---- Keyboard IDs a data file's record cannot carry -----------------------------------

// A keyboard record of P7700 whose layout blob is a keyboard file of a
// keyboard of layoutId.
std::unique_ptr<keyboard::COMBINED> RecordWithLayout(DWORD id, int layoutId, const std::string& folder)
{
  // The writer refuses such an ID: the file's text is given it afterwards.
  std::unique_ptr<CKeyboard> drawn = CKeyboardTypes::CreateKeyboard(KEYBOARD_TYPE_STATIC24, kLastKeyboardId, true, {});
  const std::string blob = folder + "/layout.kbd";
  CKeyboardFileWriter writer;
  EXPECT_EQ(writer.SaveKeyboard(blob, drawn.get()), KBDFILE_OK);
  QFile file(QString::fromStdString(blob));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  const QByteArray written = QByteArray("ID=\"") + QByteArray::number(kLastKeyboardId) + QByteArray("\"");
  const QByteArray wanted = QByteArray("ID=\"") + QByteArray::number(layoutId) + QByteArray("\"");
  EXPECT_EQ(bytes.count(written), 1);
  bytes.replace(written, wanted);
  auto record = std::make_unique<keyboard::COMBINED>();
  record->Template.ID = id;
  record->Template.Type = KEYBOARD_TYPE_STATIC24;
  record->Template.ButtonSize = 2;
  record->Template.NumberOfButtons = 24;
  record->Buttons.assign(25, keyboard::KEYSTRUC{});
  record->Buttons[1].Type = 2;
  record->Buttons[1].Val = 7;
  record->DesignFile.assign(bytes.begin(), bytes.end());
  return record;
}

TEST_F(KeyboardDocTest, LayoutsOfKeyboardIdsNoRecordCarriesAreToldAndTheKeyboardsComeBack)
{
  // Two records whose layouts name keyboards 1,000,000 and 1,000,001: a
  // record holds at most 999,999, so written back they would be one keyboard.
  const std::string path = File("keys.xml");
  {
    keyboard::KEYBucket bucket;
    for (const auto& [id, layoutId] : {std::pair<DWORD, int>{5, 1000000}, {6, 1000001}}) {
      std::unique_ptr<keyboard::COMBINED> record = RecordWithLayout(id, layoutId, m_files.path().toStdString());
      bucket[keyboard::KeyboardBucketKey(record->Template)] = std::move(record);
    }
    CFileConvert convert(std::string(), path, gen::kP7700, 0, 'N');
    convert.SuppressDialogs(1);
    ASSERT_EQ(CreateKEYFile(convert, bucket, gen::kP7700, 0), 1);
  }
  const std::vector<DWORD> expected = {CKeyboard::MakeKey(5, KEYBOARD_TYPE_STATIC24),
                                       CKeyboard::MakeKey(6, KEYBOARD_TYPE_STATIC24)};
  {
    tztest::RecordingPrompt prompt;
    EXPECT_EQ(OpenDataFile(*m_doc, path), CKeyboardDoc::kLoadProblems);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_NE(prompt.Calls().front().text.find("999999"), std::string::npos) << prompt.Calls().front().text;
  }
  EXPECT_EQ(Keys(), expected);

  // Built from their keys, they are saved and come back, both.
  Host(0);
  tztest::RecordingPrompt prompt;
  EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});
  EXPECT_TRUE(prompt.Calls().empty());
  CKeyboardDoc reread;
  EXPECT_EQ(OpenDataFile(reread, path), 1);
  std::vector<DWORD> keys;
  for (const auto& [key, keyboard] : reread.GetKeyboards())
    keys.push_back(key);
  EXPECT_EQ(keys, expected);

  // A keyboard given such an ID is not written at all: the file stays.
  const QByteArray before = Contents(path);
  m_doc->GetCurrentKeyboard()->SetID(1000000);
  m_doc->SetModifiedFlag(TRUE);
  EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDCANCEL});
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_NE(prompt.Calls().front().text.find("1000000"), std::string::npos) << prompt.Calls().front().text;
  EXPECT_EQ(Contents(path), before);
  EXPECT_TRUE(m_doc->IsModified());
}

// ---- A keyboard of the most keys a record declares -------------------------------------

TEST_F(KeyboardDocTest, AKeyboardOfTheMostKeysSavedToAnXmlFileOpensAgain)
{
  // A static 24 keyboard with every one of its 65,520 keys set: its layout,
  // written beside the keys, is longer than an XML parser takes in one node.
  constexpr WORD kKeys = 24 * 2730;
  const std::string path = File("keys.xml");
  {
    auto record = std::make_unique<keyboard::COMBINED>();
    record->Template.ID = 3;
    record->Template.Type = KEYBOARD_TYPE_STATIC24;
    record->Template.ButtonSize = 2;
    record->Template.NumberOfButtons = kKeys;
    record->Buttons.assign(std::size_t{kKeys} + 1, keyboard::KEYSTRUC{});
    for (std::size_t k = 1; k <= kKeys; ++k) {
      record->Buttons[k].Type = 1;
      record->Buttons[k].Status = 1;
      record->Buttons[k].Val = k;
    }
    keyboard::KEYBucket bucket;
    bucket[keyboard::KeyboardBucketKey(record->Template)] = std::move(record);
    CFileConvert convert(std::string(), path, gen::kP7700, 0, 'N');
    convert.SuppressDialogs(1);
    ASSERT_EQ(CreateKEYFile(convert, bucket, gen::kP7700, 0), 1);
  }
  const auto keysOf = [](const CKeyboardDoc& doc) {
    std::vector<std::pair<int, LONGLONG>> keys;
    for (const auto& [key, keyboard] : doc.GetKeyboards())
      for (int p = 0; p < keyboard->GetPageCount(); ++p) {
        const CKeyboardContainer* buttons = keyboard->GetPage(static_cast<WORD>(p))->GetPageContainer();
        for (int i = 0; i < buttons->GetSize(); ++i)
          if (const auto* button = dynamic_cast<const CKeyButton*>(buttons->GetAt(i)))
            keys.emplace_back(button->GetAssignType(), button->GetValue());
      }
    return keys;
  };
  ASSERT_EQ(OpenDataFile(*m_doc, path), 1);
  ASSERT_EQ(m_doc->GetKeyboards().size(), 1u);
  EXPECT_EQ(m_doc->GetCurrentKeyboard()->GetPageCount(), 2730);
  const auto loaded = keysOf(*m_doc);
  EXPECT_EQ(loaded.size(), std::size_t{kKeys});

  Host(0);
  tztest::RecordingPrompt prompt;
  EXPECT_EQ(m_doc->InstigateSave(), UINT{TZ_IDOK});
  EXPECT_TRUE(prompt.Calls().empty());
  CKeyboardDoc reread;
  EXPECT_EQ(OpenDataFile(reread, path), 1);
  EXPECT_EQ(keysOf(reread), loaded);
}

} // namespace keyboard_doc_test
