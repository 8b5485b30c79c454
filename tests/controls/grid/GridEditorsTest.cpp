// The grid's in-place editors offscreen, opened and left as a user does:
// the first character, the keys that leave, Escape, the integer editor's lock
// while its value is out of range, and the list's choice written back.
#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceList.h"
#include "controls/grid/InplaceIntEdit.h"
#include "controls/grid/InplaceTextEdit.h"
#include "controls/widgets/InfoWnd.h"
#include "platform/ddx/DataExchange.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kText = 1;
constexpr int kList = 2;
constexpr int kInt = 3;

// 6 rows x 4 columns, heading row and column, cells 60 x 20; column 2 a list
// of five units, column 3 integers 0..9999 with two decimals (row 1 holds
// ' 1.50'). A Cancel button (control 2) sits below the grid.
class GridEditors : public ::testing::Test
{
protected:
  void SetUp() override
  {
    window.resize(400, 300);
    grid = new CGridCtrl(6, 4, 1, 1, &window);
    grid->setGeometry(0, 0, 300, 200);
    for (int r = 0; r < grid->GetRowCount(); ++r)
      grid->SetRowHeight(r, 20);
    for (int c = 0; c < grid->GetColumnCount(); ++c)
      grid->SetColumnWidth(c, 60);
    grid->SetColumnType(1, GVET_EDITBOX);
    grid->SetColumnType(kList, GVET_LISTBOX);
    grid->SetColumnType(kInt, GVET_INTEDIT);
    grid->SetComboList(-1, kList, {"g", "mg", "kJ", "kcal", "%"}, {10, 20, 30, 40, 50});
    for (int r = 1; r < grid->GetRowCount(); ++r) {
      grid->SetCurSelComboList(r, kList, 0);
      grid->SetIntegerItem(r, kInt, 0, 9999, 2);
      grid->SetItemInt(r, kInt, 150);
    }
    grid->SetIntEditError(-1, kInt, "Valid %1 - %2");
    cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    cancel->setObjectName(DialogControlName(2));
    cancel->setGeometry(10, 250, 80, 24);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    QCoreApplication::processEvents();
  }

  // The open editor of that kind (ended ones wait for their deletion).
  template <class Editor> Editor* Open() const
  {
    for (Editor* editor : grid->findChildren<Editor*>())
      if (!editor->HasEnded())
        return editor;
    return nullptr;
  }
  // A fresh grid for the next case of a table.
  void Reset()
  {
    delete grid;
    delete cancel;
    SetUp();
  }
  static QPoint Centre(int row, int col) { return {col * 60 + 30, row * 20 + 10}; }
  // As a mouse does it: a click, then the double click.
  void DoubleClick(int row, int col) const
  {
    QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(row, col));
    QTest::mouseDClick(grid, Qt::LeftButton, {}, Centre(row, col));
  }
  void Focus(int row, int col) const { grid->SetFocusCell(row, col); }

  QWidget window;
  CGridCtrl* grid = nullptr;
  QPushButton* cancel = nullptr;
};

} // namespace

TEST_F(GridEditors, TypedDigitOpensTheIntegerEditorWithThatDigit)
{
  Focus(1, kInt);
  QSignalSpy notes(grid, &CGridCtrl::gridNotify);
  QTest::keyClick(grid, '7');
  CInplaceIntEdit* edit = Open<CInplaceIntEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->objectName(), DialogControlName(1000));
  EXPECT_TRUE(edit->hasFocus());
  // The digit starts a new value in the keypad field: two decimals make it 0.07.
  EXPECT_EQ(edit->text(), QStringLiteral("0.07"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Open<CInplaceIntEdit>(), nullptr);
  EXPECT_EQ(grid->GetItemText(1, kInt), "0.07");
  EXPECT_TRUE(grid->GetModified(1, kInt));
  EXPECT_TRUE(grid->GetModified());
  ASSERT_FALSE(notes.isEmpty());
  EXPECT_EQ(notes.last().at(2).toInt(), GVN_ENDLABELEDIT);
  EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridEditors, DoubleClickPutsTheCaretAtTheEnd)
{
  // The press moves the focus there; the double click opens the editor.
  Focus(1, 1);
  DoubleClick(2, kInt);
  CInplaceIntEdit* edit = Open<CInplaceIntEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("1.50"));
  EXPECT_EQ(edit->cursorPosition(), 4);
  EXPECT_FALSE(edit->hasSelectedText());
  // Leaving an untouched field changes nothing in the cell, whose text keeps its padding.
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(grid->GetItemText(2, kInt), " 1.50");
  EXPECT_FALSE(grid->GetModified(2, kInt));
}

TEST_F(GridEditors, IntegerEditorExitKeys)
{
  struct Case
  {
    Qt::Key key;
    CCellID focusAfter;
    std::string text;
    bool modified;
  };
  const Case cases[] = {
      {Qt::Key_Return, {1, kInt}, "0.04", true},  {Qt::Key_Tab, {1, kInt}, "0.04", true},
      {Qt::Key_Space, {1, kInt}, "0.04", true},   {Qt::Key_Down, {2, kInt}, "0.04", true},
      {Qt::Key_Left, {1, kList}, "0.04", true},   {Qt::Key_Escape, {1, kInt}, " 1.50", false},
  };
  for (const Case& c : cases) {
    Focus(1, kInt);
    QTest::keyClick(grid, '4');
    CInplaceIntEdit* edit = Open<CInplaceIntEdit>();
    ASSERT_NE(edit, nullptr) << c.key;
    QTest::keyClick(edit, c.key);
    EXPECT_TRUE(edit->HasEnded()) << c.key;
    EXPECT_EQ(grid->GetItemText(1, kInt), c.text) << c.key;
    EXPECT_EQ(grid->GetModified(1, kInt), c.modified) << c.key;
    EXPECT_EQ(grid->GetModified(), c.modified) << c.key;
    EXPECT_EQ(grid->GetFocusCell(), c.focusAfter) << c.key;
    // A move out of an integer editor opens none on the next cell (no digit was typed);
    // the list it reached opens, as every list does.
    EXPECT_EQ(Open<CInplaceIntEdit>(), nullptr) << c.key;
    EXPECT_EQ(Open<CInPlaceList>() != nullptr, c.key == Qt::Key_Left) << c.key;
    Reset();
  }
}

TEST_F(GridEditors, OutOfRangeValueLocksTheGridUntilCorrected)
{
  grid->SetIntegerItem(1, kInt, 0, 100, 0);
  grid->SetItemInt(1, kInt, 5);
  const std::string before = grid->GetItemText(1, kInt);
  Focus(1, kInt);
  QTest::keyClicks(grid, QStringLiteral("1"));
  CInplaceIntEdit* edit = Open<CInplaceIntEdit>();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, QStringLiteral("50"));
  ASSERT_EQ(edit->text(), QStringLiteral("150"));

  // Leaving is refused: the editor keeps the focus, shows the cell's error and locks the grid.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(edit->HasEnded());
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_TRUE(grid->IsGridLocked());
  EXPECT_TRUE(edit->InfoWnd()->isVisible());
  EXPECT_EQ(edit->InfoWnd()->Text(), QStringLiteral(" Valid 0 - 100 "));
  // A locked grid ignores clicks and the wheel.
  QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(3, 1));
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, kInt));
  EXPECT_FALSE(edit->HasEnded());
  EXPECT_EQ(grid->GetItemText(1, kInt), before);

  // A value in range is taken.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, QStringLiteral("42"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(edit->HasEnded());
  EXPECT_FALSE(grid->IsGridLocked());
  EXPECT_EQ(grid->GetItemText(1, kInt), "42");
}

TEST_F(GridEditors, CancelOrNoErrorCheckLetsAnyValueThrough)
{
  for (const bool viaCancel : {true, false}) {
    grid->SetIntegerItem(1, kInt, 0, 100, 0);
    grid->SetInplaceErrorCheck(viaCancel);
    Focus(1, kInt);
    QTest::keyClicks(grid, QStringLiteral("1"));
    CInplaceIntEdit* edit = Open<CInplaceIntEdit>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("50"));
    if (viaCancel)
      cancel->setFocus();
    else
      QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->HasEnded()) << viaCancel;
    EXPECT_FALSE(grid->IsGridLocked()) << viaCancel;
    EXPECT_EQ(grid->GetItemText(1, kInt), "150") << viaCancel;
    Reset();
  }
}

TEST_F(GridEditors, EditorWidensToItsTextWithinTheGrid)
{
  grid->SetIntegerItem(1, kInt, 0, 999999999, 0);
  grid->SetColumnWidth(kInt, 20);
  Focus(1, kInt);
  QTest::keyClick(grid, '9');
  CInplaceIntEdit* edit = Open<CInplaceIntEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->x(), 180);
  QTest::keyClicks(edit, QStringLiteral("99999999"));
  EXPECT_GT(edit->width(), 20);
  EXPECT_LE(edit->geometry().right(), grid->GetClientRect().right());
}

TEST_F(GridEditors, ListOpensOnTheChosenEntryTallEnoughForAll)
{
  grid->SetCurSelComboList(2, kList, 3);
  Focus(2, kList);
  QTest::keyClick(grid, Qt::Key_Return);
  CInPlaceList* list = Open<CInPlaceList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->objectName(), DialogControlName(1001));
  EXPECT_EQ(list->count(), 5);
  EXPECT_EQ(list->currentIndex(), 3);
  EXPECT_GE(list->maxVisibleItems(), 5);
  EXPECT_EQ(list->height(), 20);
  EXPECT_GE(list->GetEditRect().height(), 20 + 5 * 20);
  EXPECT_GE(list->view()->minimumWidth(), list->GetDropWidth());
}

TEST_F(GridEditors, ListChoiceIsWrittenBackAndEscapeKeepsTheOldOne)
{
  struct Case
  {
    Qt::Key key;
    int sel;
    std::string text;
  };
  const Case cases[] = {{Qt::Key_Return, 2, "kJ"}, {Qt::Key_Tab, 2, "kJ"}, {Qt::Key_Escape, 0, "g"}};
  for (const Case& c : cases) {
    Focus(1, kList);
    QTest::keyClick(grid, 'x'); // any character opens a list
    CInPlaceList* list = Open<CInPlaceList>();
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_FALSE(list->HasEnded()); // plain arrows move the choice
    QTest::keyClick(list, c.key);
    EXPECT_TRUE(list->HasEnded()) << c.key;
    EXPECT_EQ(grid->GetCurSelComboList(1, kList), c.sel) << c.key;
    EXPECT_EQ(grid->GetItemText(1, kList), c.text) << c.key;
    EXPECT_EQ(grid->GetModified(1, kList), c.key != Qt::Key_Escape) << c.key;
    Reset();
  }
}

TEST_F(GridEditors, ChoosingFromTheOpenListCommitsAtOnce)
{
  Focus(2, kList);
  DoubleClick(1, kList);
  CInPlaceList* list = Open<CInPlaceList>();
  ASSERT_NE(list, nullptr);
  list->showPopup();
  EXPECT_TRUE(list->view()->isVisible());
  EXPECT_FALSE(list->HasEnded()); // the open list holds the focus for the editor
  // A click on an entry: the combo box closes its list, then takes the entry.
  const QPointer<CInPlaceList> watch(list);
  list->hidePopup();
  list->setCurrentIndex(3);
  QCoreApplication::processEvents(); // the editor may be gone afterwards
  EXPECT_TRUE(!watch || watch->HasEnded());
  EXPECT_EQ(grid->GetItemText(1, kList), "kcal");
  EXPECT_EQ(grid->GetCurSelComboList(1, kList), 3);
  EXPECT_TRUE(grid->GetModified(1, kList));
}

TEST_F(GridEditors, CtrlArrowLeavesTheListAndOpensTheNext)
{
  Focus(1, kList);
  QTest::keyClick(grid, Qt::Key_Return);
  CInPlaceList* list = Open<CInPlaceList>();
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_TRUE(list->HasEnded());
  EXPECT_EQ(grid->GetFocusCell(), CCellID(2, kList));
  CInPlaceList* next = Open<CInPlaceList>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetRow(), 2);
  EXPECT_TRUE(next->hasFocus());
  // Leaving with Tab counts as an edit for the grid, though nothing changed.
  QTest::keyClick(next, Qt::Key_Tab);
  EXPECT_TRUE(grid->GetModified());
  EXPECT_FALSE(grid->GetModified(2, kList));
}

TEST_F(GridEditors, DestroyingTheGridWithAnOpenEditorReportsNothing)
{
  Focus(1, kInt);
  QTest::keyClick(grid, '3');
  ASSERT_NE(Open<CInplaceIntEdit>(), nullptr);
  QSignalSpy notes(grid, &CGridCtrl::gridNotify);
  delete grid;
  grid = nullptr;
  EXPECT_TRUE(notes.isEmpty());
}

TEST_F(GridEditors, TypedCharacterOpensTheTextEditorAndAnArrowLeavesIt)
{
  grid->SetPeltoItemText(1, kText, "Fat");
  Focus(1, kText);
  QTest::keyClick(grid, 's');
  CInplaceTextEdit* edit = Open<CInplaceTextEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->objectName(), DialogControlName(1002));
  EXPECT_TRUE(edit->GetExitOnArrows());
  EXPECT_EQ(edit->PopupMenuTexts().size(), 5);
  EXPECT_EQ(edit->GetWindowTextA(), "Fats");
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_TRUE(edit->HasEnded());
  EXPECT_EQ(grid->GetItemText(1, kText), "Fats");
  EXPECT_FALSE(grid->GetCell(1, kText)->wText.empty()); // stored as scale text
  EXPECT_TRUE(grid->GetModified(1, kText));
  // The grid moved on and opened the next cell's editor.
  EXPECT_EQ(grid->GetFocusCell(), CCellID(1, kList));
  EXPECT_NE(Open<CInPlaceList>(), nullptr);
}

TEST_F(GridEditors, TextEditorOpenedByTheMouseKeepsTheArrows)
{
  grid->SetPeltoItemText(2, kText, "Salt");
  Focus(1, 1);
  DoubleClick(2, kText);
  CInplaceTextEdit* edit = Open<CInplaceTextEdit>();
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->GetExitOnArrows());
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_FALSE(edit->HasEnded());
  // Ctrl with an arrow still leaves.
  QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_TRUE(edit->HasEnded());
  EXPECT_EQ(grid->GetFocusCell(), CCellID(3, kText));
  CInplaceTextEdit* next = Open<CInplaceTextEdit>();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->GetExitOnArrows()); // opened by the move, not the mouse
}

TEST_F(GridEditors, TextEditorEscapeAndEnter)
{
  struct Case
  {
    Qt::Key key;
    std::string text;
    bool modified;
  };
  const Case cases[] = {{Qt::Key_Escape, "Fat", false}, {Qt::Key_Return, "Fatty", true}, {Qt::Key_Tab, "Fatty", true}};
  for (const Case& c : cases) {
    grid->SetPeltoItemText(1, kText, "Fat");
    Focus(1, kText);
    QSignalSpy notes(grid, &CGridCtrl::gridNotify);
    QTest::keyClick(grid, 't');
    CInplaceTextEdit* edit = Open<CInplaceTextEdit>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, 'y');
    QTest::keyClick(edit, c.key);
    EXPECT_TRUE(edit->HasEnded()) << c.key;
    EXPECT_EQ(grid->GetItemText(1, kText), c.text) << c.key;
    EXPECT_EQ(grid->GetModified(1, kText), c.modified) << c.key;
    EXPECT_EQ(grid->GetModified(), c.modified) << c.key;
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, kText)) << c.key;
    Reset();
  }
}

TEST_F(GridEditors, TextEditorGrowsWithItsText)
{
  for (const BYTE language : {CAEdit::MODE_LATIN, CAEdit::MODE_ARABIC}) {
    grid->SetDefaultLanguage(language);
    grid->SetPeltoItemTextLength(1, kText, 30);
    Focus(1, kText);
    QTest::keyClick(grid, 'a');
    CInplaceTextEdit* edit = Open<CInplaceTextEdit>();
    ASSERT_NE(edit, nullptr);
    ASSERT_FALSE(edit->IsFontMissing()) << "the scale fonts are installed beside the library";
    const QRect before = edit->geometry();
    // Typed up to the cell's length, however narrow the cell.
    QTest::keyClicks(edit, QString(34, QLatin1Char('b')));
    EXPECT_EQ(edit->GetTextLength(), 30u) << int(language);
    const QRect after = edit->geometry();
    EXPECT_GE(after.width(), edit->GetThisTextExtent(edit->GetWindowTextA()).width()) << int(language);
    EXPECT_GT(after.width(), before.width()) << int(language);
    if (language == CAEdit::MODE_ARABIC) {
      EXPECT_EQ(after.right(), before.right()); // right to left: grows to the left
      EXPECT_LT(after.left(), before.left());
    } else {
      EXPECT_EQ(after.left(), before.left());
    }
    Reset();
  }
}
