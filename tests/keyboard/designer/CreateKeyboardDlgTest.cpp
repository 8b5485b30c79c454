// The create-keyboard dialog offscreen: the kinds a generation offers, the
// identifier proposed and enabled per kind, and the refusals of a kind and
// identifier the document holds.
#include "keyboard/designer/CreateKeyboardDlg.h"

#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "keyboard/designer/Keyboard.h"
#include "keyboard/designer/KeyboardDoc.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <string>

namespace create_keyboard_dlg_test {

constexpr int kFixed65 = 2;

class CreateKeyboardDlgTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    m_doc = std::make_unique<CKeyboardDoc>();
    // A generation with the three touch types and physical keyboards 2 to 7.
    EDIT_LIMITS limits = m_doc->GetLimits();
    limits.limit76 = 0;
    limits.limit77 = 3;
    limits.limit78 = 2;
    limits.limit79 = 8;
    m_doc->SetLimits(limits);
  }

  void Add(int type, int id)
  {
    std::unique_ptr<CKeyboard> keyboard = m_doc->CreateKeyboard(type, id, false);
    ASSERT_NE(keyboard, nullptr) << type << " " << id;
    m_doc->StoreKeyboard(std::move(keyboard));
  }

  // The dialog as it shows, with the kind of (type, id) chosen.
  std::unique_ptr<CCreateKbrdDlg> Open(int type = -1, int id = -1)
  {
    auto dialog = std::make_unique<CCreateKbrdDlg>(m_doc.get());
    dialog->OnInitDialog();
    if (type != -1) {
      QComboBox* kinds = dialog->KindList();
      const DWORD data = type == KEYBOARD_TYPE_FIXED ? (static_cast<DWORD>(id) << 16) | KEYBOARD_TYPE_FIXED
                                                     : (DWORD{1} << 16) | static_cast<DWORD>(type);
      const int row = kinds->findData(static_cast<uint>(data));
      EXPECT_GE(row, 0) << type << " " << id;
      kinds->setCurrentIndex(row);
    }
    return dialog;
  }

  std::unique_ptr<CKeyboardDoc> m_doc;
};

TEST_F(CreateKeyboardDlgTest, TheKindsAreTheGenerationsPhysicalKeyboardsThenTouchTypes)
{
  struct Case {
    const char* name;
    int firstFixed, fixedLimit;
    std::vector<uint> kinds;
  };
  const Case cases[] = {
    {"fixed 2 to 4", 2, 5, {0x20003, 0x30003, 0x40003, 0x10000, 0x10001, 0x10002}},
    {"no fixed range: the 65-key keyboard", 0, 0, {0x20003, 0x10000, 0x10001, 0x10002}},
    {"a first ID without limit", 4, 0, {0x20003, 0x10000, 0x10001, 0x10002}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EDIT_LIMITS limits = m_doc->GetLimits();
    limits.limit78 = static_cast<BYTE>(c.firstFixed);
    limits.limit79 = static_cast<BYTE>(c.fixedLimit);
    m_doc->SetLimits(limits);
    auto dialog = Open();
    std::vector<uint> kinds;
    for (int row = 0; row < dialog->KindList()->count(); ++row)
      kinds.push_back(dialog->KindList()->itemData(row).toUInt());
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(dialog->KindList()->currentIndex(), 0);
    EXPECT_EQ(dialog->KindList()->itemText(0).toStdString(), CKeyboardTypes::GetKeyboardFixedIDStr(kFixed65));
  }
}

TEST_F(CreateKeyboardDlgTest, APhysicalKeyboardShowsItsIdAndAllowsNoOther)
{
  auto dialog = Open(KEYBOARD_TYPE_FIXED, 5);
  EXPECT_FALSE(dialog->Identifier()->isEnabled());
  EXPECT_EQ(dialog->Identifier()->GetLLValue(), 5);
  EXPECT_EQ(dialog->DescriptionEdit()->text().toStdString(), CKeyboardTypes::GetKeyboardFixedIDStr(5));
  EXPECT_EQ(dialog->windowTitle().toStdString(), GetLangString(33, "createKeyboard", 4121));
}

TEST_F(CreateKeyboardDlgTest, ATouchKeyboardIsOfferedTheFirstFreeIdentifier)
{
  ASSERT_NO_FATAL_FAILURE(Add(KEYBOARD_TYPE_DYNAMIC, 1));
  ASSERT_NO_FATAL_FAILURE(Add(KEYBOARD_TYPE_STATIC5, 2));
  auto dialog = Open(KEYBOARD_TYPE_STATIC24);
  EXPECT_TRUE(dialog->Identifier()->isEnabled());
  EXPECT_EQ(dialog->Identifier()->GetLLValue(), 3);
  EXPECT_EQ(dialog->DescriptionEdit()->text().toStdString(),
            CKeyboardTypes::GetKeyboardTypeStr(KEYBOARD_TYPE_STATIC24));

  dialog->DescriptionEdit()->setText(QStringLiteral("Deli counter"));
  tztest::RecordingPrompt prompt;
  dialog->accept();
  EXPECT_TRUE(prompt.Calls().empty());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->GetType(), KEYBOARD_TYPE_STATIC24);
  EXPECT_EQ(dialog->GetID(), 3);
  EXPECT_EQ(dialog->GetDescription(), "Deli counter");
  EXPECT_EQ(m_doc->GetKeyboards().size(), 2u) << "the caller creates the keyboard";
}

// A kind and identifier the document holds are refused: touch keyboards of
// every type share identifiers, and keys take the low 16 bits of one. OK on
// the message returns to the dialog, Cancel closes it.
TEST_F(CreateKeyboardDlgTest, AKindAndIdentifierTheDocumentHoldsAreRefused)
{
  ASSERT_NO_FATAL_FAILURE(Add(KEYBOARD_TYPE_DYNAMIC, 1));
  ASSERT_NO_FATAL_FAILURE(Add(KEYBOARD_TYPE_FIXED, kFixed65));
  struct Case {
    const char* name;
    int type;
    int kindId;
    long long identifier; // -1: as proposed
    const char* key;
    UINT textId;
  };
  const Case cases[] = {
    {"a static 24 under a dynamic keyboard's identifier", KEYBOARD_TYPE_STATIC24, 0, 1, "idExists", 4122},
    {"65537 is identifier 1 in a key", KEYBOARD_TYPE_STATIC5, 0, 65537, "idExists", 4122},
    {"a second 65-key keyboard", KEYBOARD_TYPE_FIXED, kFixed65, -1, "keyboardExists", 4110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int answer : {TZ_IDOK, TZ_IDCANCEL}) {
      auto dialog = Open(c.type, c.kindId);
      dialog->show();
      if (c.identifier != -1)
        dialog->Identifier()->SetLLValue(c.identifier, FALSE);
      tztest::RecordingPrompt prompt;
      prompt.Answer(answer);
      dialog->accept();
      ASSERT_EQ(prompt.Calls().size(), 1u);
      EXPECT_EQ(prompt.Calls()[0].text, GetLangString(33, c.key, c.textId));
      EXPECT_EQ(prompt.Calls()[0].flags & TZ_MB_TYPEMASK, unsigned{TZ_MB_OKCANCEL});
      EXPECT_EQ(dialog->isVisible(), answer == TZ_IDOK);
      EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
  }
  EXPECT_EQ(m_doc->GetKeyboards().size(), 2u);
}

TEST_F(CreateKeyboardDlgTest, AKindSetBeforeTheDialogRunsIsFixed)
{
  CCreateKbrdDlg dialog(m_doc.get());
  dialog.SetType(KEYBOARD_TYPE_STATIC5);
  dialog.DescriptionEdit()->setText(QStringLiteral("kept"));
  dialog.show();
  EXPECT_FALSE(dialog.KindList()->isEnabled());
  EXPECT_EQ(dialog.KindList()->currentData().toUInt(), 0x10002u);
  EXPECT_EQ(dialog.GetType(), KEYBOARD_TYPE_STATIC5);
  EXPECT_TRUE(dialog.Identifier()->isEnabled());
  EXPECT_EQ(dialog.Identifier()->GetLLValue(), 1);
}

} // namespace create_keyboard_dlg_test
