// The keyboard form: key range and title, paging through a keyboard's
// pages with the one page window, the list of keyboards (new, copy, delete,
// rename, select) and the commit of its values into the keyboard.
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "core/app/AppCore.h"
#include "keyboard/designer/KeyButton.h"
#include "keyboard/designer/KeyFont.h"
#include "keyboard/designer/KeyboardTypes.h"
#include "platform/messages/AppMessages.h"
#include "tests/keyboard/designer/KeyboardPanesFixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

namespace keyboard_panes_test {

namespace {

std::string TextOf(int category, const char* key, UINT id) { return GetLangString(category, key, id); }

// The page editors of a keyboard, in page order.
std::vector<CKeyboardEditor*> Pages(const CKeyboard* keyboard)
{
  std::vector<CKeyboardEditor*> pages;
  for (int n = 0; n < keyboard->GetPageCount(); ++n)
    pages.push_back(keyboard->GetPage(static_cast<WORD>(n)));
  return pages;
}

void PutButton(CKeyboardEditor* page)
{
  auto button = std::make_unique<CKeyButton>();
  button->SetRect(CRect(0, 0, 10, 10));
  page->GetDiagramEntityContainer()->Add(std::move(button));
}

} // namespace

using KeyboardFormTest = KeyboardPanes;

TEST_F(KeyboardFormTest, TheSecondPageOf24KeysShowsKeys25To48InRangeAndTitle)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  ASSERT_EQ(keyboard->GetKeysPerPage(), 24);
  EXPECT_EQ(form->GetRangeStart(), QStringLiteral("1"));
  EXPECT_EQ(form->GetRangeEnd(), QStringLiteral("24"));
  form->OnDeltaposPageUpdown(1);
  ASSERT_EQ(keyboard->GetCurrentPageNum(), 1);
  EXPECT_EQ(form->GetRangeStart(), QStringLiteral("25"));
  EXPECT_EQ(form->GetRangeEnd(), QStringLiteral("48"));
  EXPECT_EQ(doc.GetFrameTitle(), "Fruit - " + TextOf(33, "keyRange", 4115) + " 25 -> 48");
  EXPECT_EQ(form->GetTypeText().toStdString(), CKeyboardTypes::GetKeyboardTypeStr(KEYBOARD_TYPE_STATIC24));
  EXPECT_EQ(form->GetIdentifierText(), QStringLiteral("1"));
}

TEST_F(KeyboardFormTest, PagingMovesTheOneWindowAndLeavesNoEmptyPageBehind)
{
  struct Step {
    const char* what;
    std::vector<bool> filled; // pages with buttons, before the step
    int current;              // before the step
    int delta;
    int pagesAfter;
    int currentAfter;
    int shownBefore; // index among the old pages of the page shown after; -1 a new one
  };
  const Step steps[] = {
    {"up from a last page with buttons adds a page", {true}, 0, 1, 2, 1, -1},
    {"up from an empty last page does nothing", {true, false}, 1, 1, 2, 1, 1},
    {"down from an empty last page deletes it", {true, false}, 1, -1, 1, 0, 0},
    {"down from a filled page keeps it", {true, true}, 1, -1, 2, 0, 0},
    {"up from an empty middle page removes it", {true, false, true}, 1, 1, 2, 1, 2},
    {"up to an existing page", {true, true, true}, 0, 1, 3, 1, 1},
    {"down at the first page does nothing", {true, true}, 0, -1, 2, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    TearDown();
    doc.RemoveAllKeyboards();
    SetUp();
    CKeyboard* keyboard = Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit", false);
    ASSERT_NE(keyboard, nullptr);
    while (keyboard->GetPageCount() < static_cast<int>(step.filled.size()))
      keyboard->AddTailPage(CKeyboardTypes::CreateKeyboardEditor(*keyboard, doc.GetEditorSetup()));
    for (std::size_t n = 0; n < step.filled.size(); ++n)
      if (step.filled[n])
        PutButton(keyboard->GetPage(static_cast<WORD>(n)));
    // Show the starting page.
    view->MovePageWindow(keyboard->GetCurrentPage(), keyboard->GetPage(static_cast<WORD>(step.current)));
    keyboard->SetCurrentPageNum(static_cast<WORD>(step.current));
    const std::vector<CKeyboardEditor*> before = Pages(keyboard);

    form->OnDeltaposPageUpdown(step.delta);

    EXPECT_EQ(keyboard->GetPageCount(), step.pagesAfter);
    EXPECT_EQ(keyboard->GetCurrentPageNum(), step.currentAfter);
    CKeyboardEditor* shown = keyboard->GetCurrentPage();
    ASSERT_NE(shown, nullptr);
    if (step.shownBefore >= 0)
      EXPECT_EQ(shown, before[static_cast<std::size_t>(step.shownBefore)]);
    else
      EXPECT_EQ(std::find(before.begin(), before.end(), shown), before.end());
    // Only the page on show has a window, and it is the view's.
    for (CKeyboardEditor* page : Pages(keyboard))
      EXPECT_EQ(page->HasWindow(), page == shown);
    EXPECT_EQ(shown->parentWidget(), view);
  }
}

TEST_F(KeyboardFormTest, PagingStopsAtTheKeyboardsMaximumPages)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_STATIC5, 1, "Five");
  ASSERT_EQ(keyboard->GetMaxPages(), 1);
  ASSERT_GT(keyboard->GetCurrentPage()->GetObjectCount(), 0);
  form->OnDeltaposPageUpdown(1);
  EXPECT_EQ(keyboard->GetPageCount(), 1);
  EXPECT_EQ(keyboard->GetCurrentPageNum(), 0);
  // The spin's arrows are the same command.
  QTest::mouseClick(form->GetPageUpButton(), Qt::LeftButton);
  EXPECT_EQ(keyboard->GetPageCount(), 1);
}

TEST_F(KeyboardFormTest, TheSpinArrowsPage)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  QTest::mouseClick(form->GetPageUpButton(), Qt::LeftButton);
  EXPECT_EQ(keyboard->GetCurrentPageNum(), 1);
  QTest::mouseClick(form->GetPageDownButton(), Qt::LeftButton);
  EXPECT_EQ(keyboard->GetCurrentPageNum(), 0);
  // The empty page left behind is gone.
  EXPECT_EQ(keyboard->GetPageCount(), 1);
}

TEST_F(KeyboardFormTest, ACopyOffersTheDescriptionWithCopyAndTakesTheChosenId)
{
  CKeyboard* fruit = Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
  PutButton(fruit->GetCurrentPage());
  QString offered;
  form->dialog = [&](CCreateKbrdDlg& dialog) {
    offered = dialog.DescriptionEdit()->text();
    dialog.Identifier()->SetLLValue(7, FALSE);
    dialog.accept();
    return dialog.result();
  };
  form->SelectItemInListBox(0);
  form->OnCopy();
  EXPECT_EQ(offered, QStringLiteral("Fruit(Copy)"));
  const CKeyboard* copy = doc.GetKeyboard(CKeyboard::MakeKey(7, KEYBOARD_TYPE_STATIC24));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDescription(), "Fruit(Copy)");
  EXPECT_EQ(copy->GetCurrentPage()->GetObjectCount(), fruit->GetCurrentPage()->GetObjectCount());
  ASSERT_EQ(form->GetList()->count(), 2);
  EXPECT_EQ(form->GetList()->item(1)->text(), QStringLiteral("Fruit(Copy)"));
  // The copy is selected and shown.
  EXPECT_EQ(doc.GetCurrentKeyboard(), copy);
  EXPECT_TRUE(copy->GetCurrentPage()->HasWindow());
  EXPECT_FALSE(fruit->GetCurrentPage()->HasWindow());

  // A cancelled dialog copies nothing.
  form->dialog = nullptr;
  form->SelectItemInListBox(0);
  form->OnCopy();
  EXPECT_EQ(doc.GetKeyboards().size(), 2u);
}

TEST_F(KeyboardFormTest, APhysicalKeyboardIsNotCopied)
{
  Add(KEYBOARD_TYPE_FIXED, 2, "Keys");
  form->SelectItemInListBox(0);
  form->OnCopy();
  EXPECT_EQ(form->dialogsShown, 0);
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(prompt.Calls()[0].text, TextOf(33, "keyboardExists", 4110));
  EXPECT_EQ(doc.GetKeyboards().size(), 1u);
}

TEST_F(KeyboardFormTest, NewAddsTheChosenKeyboardAndShowsTheFirst)
{
  form->dialog = [&](CCreateKbrdDlg& dialog) {
    dialog.show();
    dialog.DescriptionEdit()->setText(QStringLiteral("Veg"));
    dialog.accept();
    return dialog.result();
  };
  form->OnNew();
  ASSERT_EQ(doc.GetKeyboards().size(), 1u);
  const CKeyboard* made = doc.GetCurrentKeyboard();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetDescription(), "Veg");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(made->GetCurrentPage()->HasWindow());
  EXPECT_EQ(made->GetCurrentPage()->parentWidget(), view);
  ASSERT_EQ(form->GetList()->count(), 1);
  EXPECT_TRUE(form->GetList()->item(0)->isSelected());
}

TEST_F(KeyboardFormTest, DeletingAsksAndTheLastKeyboardTakesTheTitleAlong)
{
  for (const char source : {'\0', 'S'}) {
    SCOPED_TRACE(source);
    TearDown();
    doc.RemoveAllKeyboards();
    SetUp();
    Add(KEYBOARD_TYPE_STATIC24, 1, "Fruit");
    doc.SetSourceType(source);
    doc.SetFrameTitle("Fruit");
    form->SelectItemInListBox(0);

    // No, the default button, changes nothing.
    form->OnRemove();
    EXPECT_EQ(doc.GetKeyboards().size(), 1u);
    EXPECT_EQ(prompt.Calls().back().flags & TZ_MB_DEFMASK, unsigned(TZ_MB_DEFBUTTON2));
    EXPECT_EQ(prompt.Calls().back().text, TextOf(4, "areYouSure", 6001));

    prompt.Answer(TZ_IDYES);
    form->OnRemove();
    prompt.Answer(TZ_IDNO);
    EXPECT_TRUE(doc.GetKeyboards().empty());
    EXPECT_EQ(doc.GetCurrentKeyboard(), nullptr);
    EXPECT_EQ(form->GetList()->count(), 0);
    EXPECT_EQ(doc.GetFrameTitle().empty(), source != 'S');
    EXPECT_EQ(form->GetTypeText().toStdString(), TextOf(33, "none", 4144));
  }
}

TEST_F(KeyboardFormTest, DeletingTheShownKeyboardMovesTheWindowToTheNext)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Apple");
  CKeyboard* berry = Add(KEYBOARD_TYPE_STATIC24, 2, "Berry");
  form->SelectItemInListBox(0);
  prompt.Answer(TZ_IDYES);
  form->OnRemove();
  ASSERT_EQ(doc.GetKeyboards().size(), 1u);
  EXPECT_EQ(doc.GetCurrentKeyboard(), berry);
  EXPECT_TRUE(berry->GetCurrentPage()->HasWindow());
  EXPECT_EQ(berry->GetCurrentPage()->parentWidget(), view);
}

TEST_F(KeyboardFormTest, ADescriptionEditRenamesTheItemInPlaceAndTheTitleFollows)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Apple");
  Add(KEYBOARD_TYPE_STATIC24, 2, "Berry");
  ASSERT_EQ(form->GetList()->item(0)->text(), QStringLiteral("Apple"));
  QLineEdit* edit = form->GetDescriptionEdit();
  ASSERT_TRUE(edit->isEnabled());
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("Zucchini"));
  EXPECT_EQ(doc.GetCurrentKeyboard()->GetDescription(), "Zucchini");
  // In place, though the list is in description order.
  EXPECT_EQ(form->GetList()->item(0)->text(), QStringLiteral("Zucchini"));
  EXPECT_EQ(form->GetList()->count(), 2);
  EXPECT_EQ(doc.GetFrameTitle(), "Zucchini - " + TextOf(33, "keyRange", 4115) + " 1 -> 24");
}

TEST_F(KeyboardFormTest, ChoosingAnotherKeyboardMovesTheWindowToItsFirstPage)
{
  CKeyboard* apple = Add(KEYBOARD_TYPE_STATIC24, 1, "Apple");
  CKeyboard* berry = Add(KEYBOARD_TYPE_STATIC24, 2, "Berry");
  berry->AddTailPage(CKeyboardTypes::CreateKeyboardEditor(*berry, doc.GetEditorSetup()));
  berry->SetCurrentPageNum(1);
  // The form's values go into the keyboard left.
  form->GetDescriptionEdit()->setText(QStringLiteral("Apricot"));

  QListWidget* list = form->GetList();
  ASSERT_EQ(list->item(1)->text(), QStringLiteral("Berry"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());

  EXPECT_EQ(doc.GetCurrentKeyboard(), berry);
  EXPECT_EQ(berry->GetCurrentPageNum(), 0);
  EXPECT_TRUE(berry->GetPage(0)->HasWindow());
  EXPECT_FALSE(berry->GetPage(1)->HasWindow());
  EXPECT_FALSE(apple->GetCurrentPage()->HasWindow());
  EXPECT_EQ(apple->GetDescription(), "Apricot");
  EXPECT_EQ(form->GetDescriptionEdit()->text(), QStringLiteral("Berry"));
}

TEST_F(KeyboardFormTest, ACommitStoresTheChoicesInTheCurrentKeyboard)
{
  CKeyboard* keyboard = Add(KEYBOARD_TYPE_DYNAMIC, 1, "Dynamic");
  keyboard->SetButtonNumbers(0);
  keyboard->SetSortType(0);
  // The "by number" buttons of the button text and sort order groups.
  std::vector<QAbstractButton*> byNumber;
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
    if (button->text().toStdString() == TextOf(33, "byNumber", 4221))
      byNumber.push_back(button);
  ASSERT_EQ(byNumber.size(), 2u);
  for (QAbstractButton* button : byNumber) {
    EXPECT_TRUE(button->isEnabled());
    button->setChecked(true);
  }
  doc.UpdateAllViews(nullptr, keyboardhint::kCommit);
  EXPECT_EQ(keyboard->GetButtonNumbers(), 1);
  EXPECT_EQ(keyboard->GetSortType(), 1);
}

} // namespace keyboard_panes_test

namespace keyboard_panes_test {

TEST_F(KeyboardFormTest, ReplacedKeyboardsAreListedAndShownAndAResetEmptiesThePanes)
{
  doc.OnSetDefaults();
  const std::size_t count = doc.GetKeyboards().size();
  ASSERT_GT(count, 1u);
  EXPECT_EQ(static_cast<std::size_t>(form->GetList()->count()), count);
  const CKeyboard* current = doc.GetCurrentKeyboard();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetCurrentPage()->parentWidget(), view);
  EXPECT_TRUE(current->GetCurrentPage()->HasWindow());
  const QList<QListWidgetItem*> selected = form->GetList()->selectedItems();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front()->data(Qt::UserRole).toUInt(), current->MakeKey());
  // Listed in description order.
  for (int row = 1; row < form->GetList()->count(); ++row)
    EXPECT_LE(QString::compare(form->GetList()->item(row - 1)->text(), form->GetList()->item(row)->text(),
                               Qt::CaseInsensitive),
              0);

  CAppMessageEvent reset(WM_RESET_EDITOR, 0, 0);
  QCoreApplication::sendEvent(form, &reset);
  EXPECT_EQ(reset.Result(), 1);
  EXPECT_TRUE(doc.GetKeyboards().empty());
  EXPECT_EQ(form->GetList()->count(), 0);
  EXPECT_EQ(view->GetCurrentPage(), nullptr);
  EXPECT_FALSE(form->GetDescriptionEdit()->isEnabled());
}

} // namespace keyboard_panes_test

namespace keyboard_panes_test {

// The main frame's save of all editors into one data file: the form's
// pending values first, then every keyboard into the converter's bucket.
TEST_F(KeyboardFormTest, TheDataFileSaveHandsEveryKeyboardToTheConverter)
{
  Add(KEYBOARD_TYPE_STATIC24, 1, "Apple");
  Add(KEYBOARD_TYPE_STATIC24, 2, "Berry");
  form->GetDescriptionEdit()->setText(QStringLiteral("Apricot"));

  CFileConvert converter(gen::kP5200, 0);
  CAppMessageEvent save(WM_SAVE_DATA_FILE, reinterpret_cast<WPARAM>(&converter), 0);
  QCoreApplication::sendEvent(form, &save);
  EXPECT_EQ(save.Result(), 1);
  EXPECT_EQ(doc.GetCurrentKeyboard()->GetDescription(), "Apricot");
  const keyboard::KEYBucket* bucket = GetKEYBucket(converter);
  ASSERT_NE(bucket, nullptr);
  EXPECT_EQ(bucket->size(), 2u);
  EXPECT_TRUE(prompt.Calls().empty());
}

} // namespace keyboard_panes_test

namespace keyboard_panes_test {

TEST_F(KeyboardFormTest, TheFrameIsToldTheEditorsGeneration)
{
  QSignalSpy told(form, &CKeyboardForm::versionTextChanged);
  form->OnInitialUpdate();
  ASSERT_EQ(told.count(), 1);
  const std::string text = told.front().front().toString().toStdString();
  EXPECT_EQ(text, form->GetVersionText());
  EXPECT_NE(text.find(" - " + TextOf(4, "editorVersion", 6108) + " "), std::string::npos) << text;
}

} // namespace keyboard_panes_test
