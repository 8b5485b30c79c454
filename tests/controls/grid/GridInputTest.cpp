// The grid window under real mouse and key events (offscreen).
#include "controls/grid/GridCtrl.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// 6 rows x 4 columns with a fixed heading row and column, cells 50 x 20;
// column 1 scale text, column 2 integers.
struct InputGrid
{
  InputGrid()
  {
    for (int r = 0; r < grid.GetRowCount(); ++r)
      grid.SetRowHeight(r, 20);
    for (int c = 0; c < grid.GetColumnCount(); ++c)
      grid.SetColumnWidth(c, 50);
    grid.SetColumnType(1, GVET_EDITBOX);
    grid.SetColumnType(2, GVET_INTEDIT);
    grid.EnableSelection(true);
    grid.resize(300, 200);
    grid.show();
  }
  static QPoint Centre(int row, int col) { return {col * 50 + 25, row * 20 + 10}; }
  CGridCtrl grid{6, 4, 1, 1};
};

} // namespace

TEST(GridInput, ClickMovesFocusAndSecondClickEdits)
{
  InputGrid f;
  QSignalSpy edits(&f.grid, &CGridCtrl::editCell);
  QSignalSpy notes(&f.grid, &CGridCtrl::gridNotify);
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(2, 1));
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(2, 1));
  EXPECT_EQ(edits.count(), 0);
  ASSERT_GE(notes.count(), 2);
  EXPECT_EQ(notes.last().at(2).toInt(), GVN_CLICK);
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(2, 1));
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits[0].at(2).toUInt(), 1u);
}

TEST(GridInput, DragSelectsABlock)
{
  InputGrid f;
  QTest::mousePress(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(1, 1));
  QMouseEvent move(QEvent::MouseMove, QPointF(InputGrid::Centre(3, 2)), f.grid.mapToGlobal(QPointF(InputGrid::Centre(3, 2))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&f.grid, &move);
  QTest::mouseRelease(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(3, 2));
  EXPECT_EQ(f.grid.GetSelectedCellRange(), CCellRange(1, 1, 3, 2));
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(3, 2));
  EXPECT_EQ(f.grid.GetMouseMode(), 0);
}

TEST(GridInput, TypingStartsTheRightEditor)
{
  struct Case
  {
    int col;
    char key;
    bool opens;
  };
  const std::vector<Case> cases = {
      {2, '5', true}, {2, 'x', false}, {2, ' ', true}, {1, 'x', true}, {1, 'p', true}, {3, 'x', false},
  };
  for (const Case& c : cases) {
    InputGrid f;
    f.grid.SetFocusCell(1, c.col);
    QSignalSpy edits(&f.grid, &CGridCtrl::editCell);
    QTest::keyClick(&f.grid, c.key);
    EXPECT_EQ(edits.count(), c.opens ? 1 : 0) << "column " << c.col << " key " << c.key;
    if (c.opens && !edits.isEmpty()) {
      EXPECT_EQ(edits[0].at(2).toUInt(), static_cast<unsigned>(c.key));
    }
  }
}

TEST(GridInput, KeysMoveTheFocus)
{
  InputGrid f;
  QTest::keyClick(&f.grid, Qt::Key_Tab);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(1, 1));
  QTest::keyClick(&f.grid, Qt::Key_Down);
  QTest::keyClick(&f.grid, Qt::Key_Right);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(2, 2));
  QTest::keyClick(&f.grid, Qt::Key_Up);
  QTest::keyClick(&f.grid, Qt::Key_Up); // not into the heading row
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(1, 2));
  QTest::keyClick(&f.grid, Qt::Key_Tab);
  QTest::keyClick(&f.grid, Qt::Key_Tab); // wraps to the next row
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(2, 1));
  QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(5, 3));
  QTest::keyClick(&f.grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(1, 1));
  EXPECT_EQ(f.grid.GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
}

TEST(GridInput, LockedGridIgnoresKeysAndClicks)
{
  InputGrid f;
  f.grid.SetFocusCell(1, 1);
  f.grid.SetGridLocked(true);
  QTest::keyClick(&f.grid, Qt::Key_Down);
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(3, 3));
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(1, 1));
}

TEST(GridInput, HeadingClickSortsInListMode)
{
  InputGrid f;
  f.grid.SetListMode(true);
  f.grid.SetHeaderSort(true);
  const char* texts[] = {"d", "b", "e", "a", "c"};
  for (int r = 1; r <= 5; ++r)
    f.grid.SetItemText(r, 3, texts[r - 1]);
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(0, 3));
  EXPECT_EQ(f.grid.GetItemText(1, 3), "a");
  EXPECT_EQ(f.grid.GetItemText(5, 3), "e");
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(0, 3));
  EXPECT_EQ(f.grid.GetItemText(1, 3), "e");
}
