// Translated data exchange messages and the maximum-length check: the texts
// by prompt id, the refusal of a value that is too long (message, focus,
// failed exchange) and the limit an edit gets so that it takes no more.
#include "core/app/AppCore.h"
#include "core/app/DDXMessages.h"
#include "platform/ddx/DataExchange.h"
#include "platform/translation/TransLang.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace {

// DialogControlName turns these ids into the object names by which the exchange finds the
// controls.
constexpr int kEditId = 1178;
constexpr int kComboId = 202;
constexpr int kCheckId = 300;

// A dialog with an edit, an editable combo box and a check box.
class ExchangeDialog : public QDialog {
public:
  ExchangeDialog()
  {
    // The dialog is the parent of its controls and deletes them, so the plain pointers stay valid
    // as long as it lives.
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(DialogControlName(kEditId));
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    m_combo->setObjectName(DialogControlName(kComboId));
    m_check = new QCheckBox(this);
    m_check->setObjectName(DialogControlName(kCheckId));
  }

  // One field limited to maxChars, as a dialog's DoDataExchange does it.
  BOOL Exchange(BOOL save, int id, std::string& value, int maxChars)
  {
    // The order matters: DDX_Text prepares the control that DDV_MaxChars2 then checks or limits,
    // and when saving it has already overwritten the value. A failed check makes UpdateData return
    // FALSE.
    return UpdateData(this, save, [&](CDataExchange* pDX) {
      DDX_Text(pDX, id, value);
      DDV_MaxChars2(pDX, value, maxChars);
    });
  }

  QLineEdit* m_edit;
  QComboBox* m_combo;
  QCheckBox* m_check;
};

class DDXMessages : public ::testing::Test {
protected:
  tztest::RecordingPrompt m_prompt;
};

TEST_F(DDXMessages, EachPromptHasItsTranslatedTextAndOthersNone)
{
  // The two id series don't run in step: 61712 belongs to 6103, but 61718 to 6102. Each pair
  // therefore needs its own case.
  const struct {
    unsigned promptId;
    UINT defaultId;
  } cases[] = {
    {61712, 6103}, {61714, 6105}, {61716, 6106}, {61717, 6107}, {61718, 6102}, {61719, 6104}, {61722, 6131},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDDXMessage(c.promptId), GetDefaultLangText(c.defaultId)) << c.promptId;
  EXPECT_EQ(FormatDDXMessage(61716), "Enter no more than %1 characters.") << "placeholders are the caller's";
  // Several of these ids lie between mapped ones, so a lookup that accepted the whole range would
  // fail here.
  for (unsigned other : {unsigned(AFX_IDP_PARSE_REAL), 0u, 61713u, 61720u, 61721u, 61723u})
    EXPECT_EQ(FormatDDXMessage(other), "Undefined Message") << other;
}

TEST_F(DDXMessages, TextsComeFromTheLanguageFile)
{
  QTemporaryDir folder;
  QFile file(folder.path() + QStringLiteral("/Test.lng"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The literal is split after \xB6 because the "c" that follows is a hex digit and would
  // otherwise be read as part of the escape.
  file.write("[4]\nparseStringSize=H\xC3\xB6" "chstens %1 Zeichen.\nparseIntRange=Zahl von %1 bis %2.\n"
             "[3]\nparseInt=wrong category\n");
  file.close();
  // The core has to be alive during the checks, since FormatDDXMessage reaches the language file
  // through the current application.
  CAppCore app;
  ASSERT_TRUE(app.GetTransLang()->Create(folder.path().toStdString(), "Test"));
  EXPECT_EQ(FormatDDXMessage(AFX_IDP_PARSE_STRING_SIZE), "H\xC3\xB6" "chstens %1 Zeichen.");
  EXPECT_EQ(FormatDDXMessage(AFX_IDP_PARSE_INT_RANGE), "Zahl von %1 bis %2.");
  // The file has parseInt only in section 3, while these messages are read from section 4, so the
  // built-in text remains.
  EXPECT_EQ(FormatDDXMessage(AFX_IDP_PARSE_INT), GetDefaultLangText(6103));
}

TEST_F(DDXMessages, ATextLongerThanTheLimitFailsTheExchange)
{
  ExchangeDialog dialog;
  dialog.show();
  // The focus starts on another control, so finding it on the edit afterwards shows that the
  // failed check moved it.
  dialog.m_check->setFocus();
  dialog.m_edit->setText(QStringLiteral("sixteen chars!!!"));
  std::string value = "unchanged";
  EXPECT_FALSE(dialog.Exchange(TRUE, kEditId, value, 15));
  EXPECT_EQ(value, "sixteen chars!!!") << "the value is taken before it is checked";
  const auto calls = m_prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Enter no more than 15 characters.");
  EXPECT_EQ(calls[0].flags, unsigned(TZ_MB_OK | TZ_MB_ICONWARNING));
  EXPECT_EQ(dialog.focusWidget(), dialog.m_edit) << "the field to correct gets the focus";
  // The whole text is selected, so typing replaces the refused value.
  EXPECT_EQ(dialog.m_edit->selectedText(), QStringLiteral("sixteen chars!!!"));

  // Exactly at the limit passes, and the edit takes no more from then on.
  dialog.m_edit->setText(QStringLiteral("fifteen chars!!"));
  EXPECT_TRUE(dialog.Exchange(TRUE, kEditId, value, 15));
  EXPECT_EQ(value, "fifteen chars!!");
  EXPECT_EQ(dialog.m_edit->maxLength(), 15);
  // Still the one message of the refused attempt; the exchange that passed added none.
  EXPECT_EQ(m_prompt.Calls().size(), 1u);
}

TEST_F(DDXMessages, CharactersAreCountedAsTheEditCountsThem)
{
  ExchangeDialog dialog;
  // The value holds UTF-8, where each of these letters takes two bytes. A check by value.size()
  // would compare 6 with the limit of 3 and refuse the text.
  dialog.m_edit->setText(QString::fromUtf8("\xC3\xA4\xC3\xB6\xC3\xBC"));
  std::string value;
  EXPECT_TRUE(dialog.Exchange(TRUE, kEditId, value, 3)) << "three characters, six bytes";
  EXPECT_EQ(value, "\xC3\xA4\xC3\xB6\xC3\xBC");
  EXPECT_TRUE(m_prompt.Calls().empty());
}

TEST_F(DDXMessages, LoadingLimitsWhatCanBeTyped)
{
  ExchangeDialog dialog;
  dialog.show();
  std::string value = "abc";
  ASSERT_TRUE(dialog.Exchange(FALSE, kEditId, value, 15));
  EXPECT_EQ(dialog.m_edit->text(), QStringLiteral("abc"));
  dialog.m_edit->clear();
  // Typed as key events, so that the edit's own limit, set by the loading exchange, has to stop
  // the input.
  QTest::keyClicks(dialog.m_edit, QStringLiteral("0123456789ABCDEF"));
  EXPECT_EQ(dialog.m_edit->text(), QStringLiteral("0123456789ABCDE")) << "the 16th typed character is refused";

  // An editable combo box is limited through its edit; a control that takes
  // no text is left alone.
  std::string name = "tech";
  ASSERT_TRUE(dialog.Exchange(FALSE, kComboId, name, 8));
  EXPECT_EQ(dialog.m_combo->currentText(), QStringLiteral("tech"));
  EXPECT_EQ(dialog.m_combo->lineEdit()->maxLength(), 8);
  // Despite its name this is the edit's limit, 15 from the exchange above. It must stay the same
  // when the check box is the prepared control.
  const int checkLimitBefore = dialog.m_edit->maxLength();
  EXPECT_TRUE(UpdateData(&dialog, FALSE, [](CDataExchange* pDX) {
    // Preparing a control that isn't an edit leaves GetLastEdit null, so the length check that
    // follows has nothing to limit.
    EXPECT_EQ(pDX->PrepareCtrl(kCheckId), pDX->m_pDlgWnd->findChild<QCheckBox*>(DialogControlName(kCheckId)));
    EXPECT_EQ(pDX->GetLastEdit(), nullptr);
    // Ten characters against a limit of 2 raise no message here, because a length is refused only
    // when saving.
    DDV_MaxChars2(pDX, "irrelevant", 2);
  }));
  EXPECT_EQ(dialog.m_edit->maxLength(), checkLimitBefore);
  EXPECT_TRUE(m_prompt.Calls().empty());
}

} // namespace
