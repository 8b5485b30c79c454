// The grid window under real mouse and key events (offscreen).
#include "controls/grid/GridCtrl.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// Drives a shown grid with mouse and key events and checks the focus cell, the selection, the
// mouse mode, the column and row sizes and the signals they lead to. Events are handled before the
// sending call returns, so every check sees the state left by the step before it, and the steps of
// a test build on one another. A drag gesture is a press, one or more MoveTo calls with the left
// button held, and a release; a MoveTo without buttons is hovering. Positions are worked out from
// cells of 50 x 20 pixels.
void MoveTo(QWidget* widget, QPoint point, Qt::MouseButtons buttons)
{
  QMouseEvent move(QEvent::MouseMove, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::NoButton, buttons,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
}

} // namespace

namespace {

// 6 rows x 4 columns with a fixed heading row and column, cells 50 x 20;
// column 1 scale text, column 2 integers.
struct InputGrid
{
  InputGrid()
  {
    // Six rows of 20 and four columns of 50 take 200 x 120 pixels, so all cells are visible in the
    // 300 x 200 window and pixel positions need no scroll offset.
    for (int r = 0; r < grid.GetRowCount(); ++r)
      grid.SetRowHeight(r, 20);
    for (int c = 0; c < grid.GetColumnCount(); ++c)
      grid.SetColumnWidth(c, 50);
    // Column 3 keeps its default type, and the typing test relies on no key opening an editor
    // there.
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
  // The cell already has the focus from the first click, which is what turns this click into an
  // edit.
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(2, 1));
  ASSERT_EQ(edits.count(), 1);
  // The third signal argument is the typed character when a key starts the edit; a click passes 1
  // instead.
  EXPECT_EQ(edits[0].at(2).toUInt(), 1u);
}

TEST(GridInput, DragSelectsABlock)
{
  InputGrid f;
  QTest::mousePress(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(1, 1));
  MoveTo(&f.grid, InputGrid::Centre(3, 2), Qt::LeftButton);
  QTest::mouseRelease(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(3, 2));
  EXPECT_EQ(f.grid.GetSelectedCellRange(), CCellRange(1, 1, 3, 2));
  // The focus cell follows the pointer to the far corner and does not stay where the press was.
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(3, 2));
  EXPECT_EQ(f.grid.GetMouseMode(), 0);
}

TEST(GridInput, CtrlClickAddsToTheSelection)
{
  InputGrid f;
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(1, 1));
  QTest::mouseClick(&f.grid, Qt::LeftButton, Qt::ControlModifier, InputGrid::Centre(3, 2));
  // Two single cells, not the block between them, which would count 3 x 2 = 6.
  EXPECT_EQ(f.grid.GetSelectedCount(), 2);
  EXPECT_TRUE(f.grid.GetItemState(1, 1) & GVIS_SELECTED);
  EXPECT_TRUE(f.grid.GetItemState(3, 2) & GVIS_SELECTED);
  // A plain click, or a key, starts afresh.
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(2, 2));
  EXPECT_EQ(f.grid.GetSelectedCount(), 1);
  // Leaves two cells selected and the focus on (4, 3), so the Down key has something to clear and
  // ends on (5, 3).
  QTest::mouseClick(&f.grid, Qt::LeftButton, Qt::ControlModifier, InputGrid::Centre(4, 3));
  QTest::keyClick(&f.grid, Qt::Key_Down);
  EXPECT_EQ(f.grid.GetSelectedCount(), 1);
  EXPECT_EQ(f.grid.GetSelectedCellRange(), CCellRange(5, 3, 5, 3));
  f.grid.ResetSelectedRange();
  EXPECT_EQ(f.grid.GetSelectedCount(), 0);
}

TEST(GridInput, TypingStartsTheRightEditor)
{
  struct Case
  {
    int col;
    char key;
    bool opens;
  };
  // The integer column takes a digit or a space but no letter. The text column tells p from P: the
  // small letter opens nothing, the capital does.
  const std::vector<Case> cases = {
      {2, '5', true}, {2, 'x', false}, {2, ' ', true}, {1, 'x', true}, {1, 'p', false}, {1, 'P', true},
      {3, 'x', false},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case, so an editor opened by one key can't affect the next.
    InputGrid f;
    f.grid.SetFocusCell(1, c.col);
    QSignalSpy edits(&f.grid, &CGridCtrl::editCell);
    QTest::keyClick(&f.grid, c.key);
    EXPECT_EQ(edits.count(), c.opens ? 1 : 0) << "column " << c.col << " key " << c.key;
    // The count above is only an expectation, so after a failure the list may be empty and must
    // not be indexed.
    if (c.opens && !edits.isEmpty()) {
      EXPECT_EQ(edits[0].at(2).toUInt(), static_cast<unsigned>(c.key));
    }
  }
}

TEST(GridInput, KeysMoveTheFocus)
{
  InputGrid f;
  // No focus cell has been set yet; Tab then goes to the first cell outside the headings.
  QTest::keyClick(&f.grid, Qt::Key_Tab);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(1, 1));
  QTest::keyClick(&f.grid, Qt::Key_Down);
  QTest::keyClick(&f.grid, Qt::Key_Right);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(2, 2));
  QTest::keyClick(&f.grid, Qt::Key_Up);
  QTest::keyClick(&f.grid, Qt::Key_Up); // not into the heading row
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(1, 2));
  // From (1, 2) the first Tab reaches the last column, (1, 3); the second goes on to (2, 1),
  // passing over the heading column.
  QTest::keyClick(&f.grid, Qt::Key_Tab);
  QTest::keyClick(&f.grid, Qt::Key_Tab); // wraps to the next row
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(2, 1));
  QTest::keyClick(&f.grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(5, 3));
  QTest::keyClick(&f.grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(f.grid.GetFocusCell(), CCellID(1, 1));
  // The selection has moved along with the focus and is just that one cell.
  EXPECT_EQ(f.grid.GetSelectedCellRange(), CCellRange(1, 1, 1, 1));
}

TEST(GridInput, LockedGridIgnoresKeysAndClicks)
{
  InputGrid f;
  f.grid.SetFocusCell(1, 1);
  f.grid.SetGridLocked(true);
  // Either input would move the focus if it got through: the key to (2, 1), the click to (3, 3).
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
  // Row 0 is the heading, so row r takes texts[r - 1].
  for (int r = 1; r <= 5; ++r)
    f.grid.SetItemText(r, 3, texts[r - 1]);
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(0, 3));
  EXPECT_EQ(f.grid.GetItemText(1, 3), "a");
  EXPECT_EQ(f.grid.GetItemText(5, 3), "e");
  // A second click on the same heading reverses the order.
  QTest::mouseClick(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(0, 3));
  EXPECT_EQ(f.grid.GetItemText(1, 3), "e");
}

TEST(GridInput, DraggingADividerSizesTheColumnOrRow)
{
  InputGrid f;
  f.grid.SetColumnResize(true);
  f.grid.SetRowResize(true);
  // Hovering over the divider between heading columns 1 and 2 offers sizing.
  MoveTo(&f.grid, {99, 10}, Qt::NoButton);
  EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_OVER_COL_DIVIDE);
  EXPECT_EQ(f.grid.cursor().shape(), Qt::SizeHorCursor);
  QTest::mousePress(&f.grid, Qt::LeftButton, {}, {99, 10});
  EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_SIZING_COL);
  MoveTo(&f.grid, {130, 12}, Qt::LeftButton);
  QTest::mouseRelease(&f.grid, Qt::LeftButton, {}, {130, 12});
  // Column 1 begins at x = 50, so a divider dropped at 130 makes it 130 - 50 = 80 wide. Column 2
  // is pushed along and keeps its width.
  EXPECT_EQ(f.grid.GetColumnWidth(1), 80);
  EXPECT_EQ(f.grid.GetColumnWidth(2), 50);
  EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_NOTHING);

  // Just right of a divider it is still the column on its left that is sized;
  // dragged past that column's left edge it shrinks to nothing, never below.
  MoveTo(&f.grid, {131, 10}, Qt::NoButton);
  // Column 2 now begins at 130, so x = 131 is already inside it. The drag to x = 20 asks for 20 -
  // 50 = -30, which is held at 0.
  QTest::mousePress(&f.grid, Qt::LeftButton, {}, {131, 10});
  MoveTo(&f.grid, {20, 10}, Qt::LeftButton);
  QTest::mouseRelease(&f.grid, Qt::LeftButton, {}, {20, 10});
  EXPECT_EQ(f.grid.GetColumnWidth(1), 0);
  EXPECT_EQ(f.grid.GetColumnWidth(2), 50);

  // Rows alike, by the headings of the fixed column.
  MoveTo(&f.grid, {10, 39}, Qt::NoButton);
  EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_OVER_ROW_DIVIDE);
  QTest::mousePress(&f.grid, Qt::LeftButton, {}, {10, 39});
  MoveTo(&f.grid, {10, 55}, Qt::LeftButton);
  QTest::mouseRelease(&f.grid, Qt::LeftButton, {}, {10, 55});
  // Row 1 begins at y = 20, and 55 - 20 = 35.
  EXPECT_EQ(f.grid.GetRowHeight(1), 35);

  // Over the data cells, or with resizing off, a divider is no handle.
  MoveTo(&f.grid, {99, 50}, Qt::NoButton);
  // With column 1 at zero width, x = 99 is the right edge of column 2, but y = 50 is below the
  // heading row.
  EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_NOTHING);
  f.grid.SetColumnResize(false);
  // The right edge of column 3, as the widths are now 50, 0, 50 and 50; in the heading row this
  // would be a handle if sizing were on.
  MoveTo(&f.grid, {149, 10}, Qt::NoButton);
  EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_NOTHING);
}

TEST(GridInput, LosingTheMouseEndsTheGesture)
{
  const QEvent::Type losses[] = {QEvent::WindowDeactivate, QEvent::UngrabMouse, QEvent::FocusOut};
  for (const QEvent::Type loss : losses) {
    InputGrid f;
    auto lose = [&] {
      // A receiver of FocusOut reads it as a QFocusEvent, so a plain QEvent of that type won't do.
      // The popup reason is the one Qt gives when a popup takes the focus.
      if (loss == QEvent::FocusOut) {
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(&f.grid, &popup);
      } else {
        QEvent event(loss);
        QCoreApplication::sendEvent(&f.grid, &event);
      }
    };
    // A block selection stops where it was; later moves with the button do not extend it.
    QTest::mousePress(&f.grid, Qt::LeftButton, {}, InputGrid::Centre(1, 1));
    MoveTo(&f.grid, InputGrid::Centre(2, 2), Qt::LeftButton);
    lose();
    EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_NOTHING) << loss;
    // The button still counts as held, since no release was sent, so only the ended gesture keeps
    // the block from growing to (4, 3).
    MoveTo(&f.grid, InputGrid::Centre(4, 3), Qt::LeftButton);
    EXPECT_EQ(f.grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 2)) << loss;

    // A divider being dragged keeps its old place, release or not.
    f.grid.SetColumnResize(true);
    MoveTo(&f.grid, {99, 10}, Qt::NoButton);
    QTest::mousePress(&f.grid, Qt::LeftButton, {}, {99, 10});
    ASSERT_EQ(f.grid.GetMouseMode(), MOUSE_SIZING_COL);
    MoveTo(&f.grid, {130, 12}, Qt::LeftButton);
    lose();
    EXPECT_EQ(f.grid.GetMouseMode(), MOUSE_NOTHING) << loss;
    QTest::mouseRelease(&f.grid, Qt::LeftButton, {}, {130, 12});
    // Had the sizing gone through, the column would be 130 - 50 = 80 wide.
    EXPECT_EQ(f.grid.GetColumnWidth(1), 50) << loss;
  }
}

TEST(GridInput, DoubleClickOnADividerFitsTheColumn)
{
  InputGrid f;
  f.grid.SetColumnResize(true);
  f.grid.SetItemText(2, 2, "a text much wider than fifty pixels");
  // x = 149 is the last pixel of column 2, which covers 100 to 149.
  MoveTo(&f.grid, {149, 10}, Qt::NoButton);
  QTest::mouseDClick(&f.grid, Qt::LeftButton, {}, {149, 10});
  // Compared with the measured text and not a fixed number, so the result doesn't depend on the
  // font.
  EXPECT_GE(f.grid.GetColumnWidth(2), f.grid.GetTextExtent("a text much wider than fifty pixels").width());
}

TEST(GridInput, PageKeysMoveTheFocusByWhatScrolled)
{
  CGridCtrl grid(41, 3, 1, 1);
  for (int r = 0; r < grid.GetRowCount(); ++r)
    grid.SetRowHeight(r, 20);
  // Three columns of 50 stay well within the width of 300, so no sideways scrolling is needed and
  // the page height is left to the rows.
  for (int c = 0; c < grid.GetColumnCount(); ++c)
    grid.SetColumnWidth(c, 50);
  grid.resize(300, 120); // 5 body rows to a page
  grid.show();
  grid.SetFocusCell(1, 1);
  QTest::keyClick(&grid, Qt::Key_PageDown);
  // The top row goes from 1 to 6, a page of 5, and the focus moves by the same 5 rows.
  EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 6);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(6, 1));
  QTest::keyClick(&grid, Qt::Key_PageUp);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  QTest::keyClick(&grid, Qt::Key_PageUp); // nothing left to scroll: to the first row
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(40, 2));
  // The jump must also scroll, as row 40 is far below the first page.
  EXPECT_TRUE(grid.IsCellVisible(40, 2));
}
