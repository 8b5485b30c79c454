// Clipboard keys and text drops on the grid window (offscreen).
#include "controls/grid/GridCtrl.h"
#include "controls/widgets/ImageList.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how the grid's text travels through the clipboard and through drag and drop, by sending
// Qt events to the widget and reading the cells back. The tests on DropGrid play a foreign drag
// source and feed single enter and drop events to a plain grid. Those on DragGrid start at the
// mouse press instead: its ExecDrag delivers the enter and the drop to the same grid, so the whole
// drag runs inside the mouse move that starts it. Cells are hit by pixel position, which relies on
// the fixed 50 x 20 cell size.
struct DropGrid
{
  DropGrid()
  {
    // Fixed sizes let a test work out which cell a point hits. Three columns of 50 and four rows
    // of 20 take 150 x 80 pixels, so the whole grid fits the window without scrolling.
    for (int r = 0; r < grid.GetRowCount(); ++r)
      grid.SetRowHeight(r, 20);
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      grid.SetColumnWidth(c, 50);
      if (c > 0)
        grid.SetColumnType(c, GVET_EDITBOX);
    }
    grid.EnableSelection(true);
    grid.resize(200, 100);
  }
  // Sends one drop event of the given type; true when the grid accepted it.
  bool Send(QEvent::Type type, const QMimeData& data, QPoint at)
  {
    if (type == QEvent::DragEnter) {
      QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&grid, &event);
      // The event has been handled when sendEvent returns, and Qt creates drop events unaccepted,
      // so true is the grid's own answer.
      return event.isAccepted();
    }
    // Any type other than DragEnter is sent as a drop.
    QDropEvent event(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &event);
    return event.isAccepted();
  }
  CGridCtrl grid{4, 3, 1, 1};
};

} // namespace

TEST(GridDrop, CopyCutAndPasteThroughTheClipboard)
{
  DropGrid f;
  f.grid.SetItemText(1, 1, "a");
  f.grid.SetItemText(1, 2, "b");
  f.grid.SetFocusCell(1, 1);
  f.grid.SetSelectedRange(1, 1, 1, 2);
  QTest::keyClick(&f.grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb"));
  // Neither SetItemText nor the copy counts as a modification; the paste below does.
  EXPECT_FALSE(f.grid.GetModified());
  // The paste starts at the focus cell and each tab moves one column on: a lands in (2, 1), b in
  // (2, 2).
  f.grid.SetFocusCell(2, 1);
  QTest::keyClick(&f.grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.grid.GetItemText(2, 1), "a");
  EXPECT_EQ(f.grid.GetItemText(2, 2), "b");
  EXPECT_TRUE(f.grid.GetModified(2, 2));
  // The selection is still in row 1 although the focus cell is now (2, 1), and the cut goes by the
  // selection.
  QTest::keyClick(&f.grid, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(f.grid.GetItemText(1, 1), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb"));
}

TEST(GridDrop, OnlyTextDropsWhenEnabled)
{
  DropGrid f;
  QMimeData text;
  text.setText(QStringLiteral("x\ty"));
  const QPoint cell(75, 30); // (1, 1)
  EXPECT_FALSE(f.Send(QEvent::DragEnter, text, cell)); // disabled by default
  EXPECT_FALSE(f.Send(QEvent::Drop, text, cell));
  EXPECT_EQ(f.grid.GetItemText(1, 1), "");

  f.grid.EnableDragAndDrop(true);
  QMimeData image;
  // The hex escape ends at P, which is no hex digit, so the literal holds four bytes before its
  // terminator. The data has no text format, which is what gets it refused.
  image.setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
  EXPECT_FALSE(f.Send(QEvent::DragEnter, image, cell));
  EXPECT_FALSE(f.Send(QEvent::DragEnter, text, QPoint(10, 10))); // fixed cell

  ASSERT_TRUE(f.Send(QEvent::DragEnter, text, cell));
  EXPECT_TRUE(f.grid.GetItemState(1, 1) & GVIS_DROPHILITED);
  ASSERT_TRUE(f.Send(QEvent::Drop, text, cell));
  EXPECT_FALSE(f.grid.GetItemState(1, 1) & GVIS_DROPHILITED);
  EXPECT_EQ(f.grid.GetItemText(1, 1), "x");
  EXPECT_EQ(f.grid.GetItemText(1, 2), "y");
  EXPECT_TRUE(f.grid.GetModified());
}

namespace {

// The user's part of a drag: the drop lands at dropAt (a Ctrl drop copies);
// loseCapture deactivates the window while the drag runs.
class DragGrid : public CGridCtrl
{
public:
  DragGrid() : CGridCtrl(5, 4, 1, 1) {}
  QPoint dropAt;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  bool loseCapture = false;
  QString carried;
  // Stays -1 when no drag ran.
  int modeDuring = -1;
  int drags = 0;

protected:
  // Plays the drop target and returns what became of the drag: the drop's action, which tells a
  // move from a copy, or IgnoreAction when the grid refused the enter or the drop.
  Qt::DropAction ExecDrag(QDrag& drag) override
  {
    ++drags;
    carried = drag.mimeData()->text();
    // Has to be read before the deactivation below, which can end the mouse mode.
    modeDuring = GetMouseMode();
    if (loseCapture) {
      QEvent deactivate(QEvent::WindowDeactivate);
      QCoreApplication::sendEvent(this, &deactivate);
    }
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(dropAt, actions, drag.mimeData(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(this, &enter);
    if (!enter.isAccepted())
      return Qt::IgnoreAction;
    QDropEvent drop(QPointF(dropAt), actions, drag.mimeData(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(this, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
};

// Cells 50 x 20 from column 0, row 0.
QPoint Centre(int row, int col)
{
  return {col * 50 + 25, row * 20 + 10};
}

void Press(QWidget& widget, QPoint at)
{
  QTest::mousePress(&widget, Qt::LeftButton, {}, at);
}

void MoveWithButton(QWidget& widget, QPoint at)
{
  // No button causes a move, hence NoButton; the held left button goes in the next argument, and
  // that is what makes the move part of a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
}

// A focused grid with a, b selected in row 1 and the focus cell elsewhere.
void Prepare(DragGrid& grid)
{
  for (int r = 0; r < grid.GetRowCount(); ++r)
    grid.SetRowHeight(r, 20);
  for (int c = 0; c < grid.GetColumnCount(); ++c) {
    grid.SetColumnWidth(c, 50);
    if (c > 0)
      grid.SetColumnType(c, GVET_EDITBOX);
  }
  grid.resize(200, 100);
  grid.EnableSelection(true);
  grid.EnableDragAndDrop(true);
  grid.SetItemText(1, 1, "a");
  grid.SetItemText(1, 2, "b");
  grid.show();
  grid.activateWindow();
  // A failed assertion returns from Prepare only, not from the test that called it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  grid.setFocus();
  // The focus cell lies outside the selection, so a press that prepares a drag is recognised by
  // the selected cell under it, not by the focus.
  grid.SetFocusCell(3, 3);
  grid.SetSelectedRange(1, 1, 1, 2);
}

} // namespace

TEST(GridDrop, DragOutCarriesTheCopyTextAndTheFocusCellImage)
{
  CGridCtrl grid(3, 3, 1, 1);
  for (int c = 0; c < 3; ++c)
    grid.SetColumnWidth(c, 50);
  for (int r = 0; r < 3; ++r)
    grid.SetRowHeight(r, 20);
  grid.resize(150, 60);
  grid.SetTextBkColor(Qt::white);
  grid.EnableSelection(true);
  EXPECT_EQ(grid.CreateDrag(), nullptr); // nothing selected

  grid.SetItemText(1, 1, "a");
  grid.SetItemText(2, 2, "d");
  grid.SetSelectedRange(1, 1, 2, 2);
  grid.SetItemState(1, 2, 0); // not a rectangle
  std::unique_ptr<QDrag> drag = grid.CreateDrag();
  ASSERT_NE(drag, nullptr);
  // The selected cells are (1, 1), (2, 1) and (2, 2). The text still covers their bounding block,
  // with an empty field for (1, 2), so d keeps its place in the second column.
  EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("a\t\r\n\td"));
  EXPECT_TRUE(drag->pixmap().isNull()); // no focus cell, no image

  grid.SetFocusCell(2, 2);
  drag = grid.CreateDrag();
  ASSERT_NE(drag, nullptr);
  const QImage image = drag->pixmap().toImage();
  // The image shows the focus cell alone, 50 x 20, not the selected block of 100 x 40; the hot
  // spot is its bottom right corner.
  EXPECT_EQ(image.size(), QSize(50, 20));
  EXPECT_EQ(drag->hotSpot(), QPoint(50, 20));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)); // the focus frame
  EXPECT_EQ(image.pixelColor(3, 3).alpha(), 0);         // the text background shows through

  QPoint hotSpot;
  grid.SetFocusCell(-1, -1);
  EXPECT_EQ(grid.CreateDragImage(&hotSpot), nullptr);
}

TEST(GridDrop, DraggingTheSelectionOntoItsGridMovesOrCopies)
{
  struct Case
  {
    const char* name;
    QPoint dropAt;
    Qt::KeyboardModifiers modifiers;
    bool loseCapture;
    std::vector<std::pair<CCellID, std::string>> after;
  };
  // Each drop writes a at the target cell and b one column to the right. In the overlapping move
  // (1, 2) is both source and target, so emptying the source after writing would lose a. The drop
  // on a heading is refused at the enter, so the source must keep its text.
  const Case cases[] = {
      {"move", Centre(3, 1), Qt::NoModifier, false, {{{1, 1}, ""}, {{1, 2}, ""}, {{3, 1}, "a"}, {{3, 2}, "b"}}},
      {"copy", Centre(3, 1), Qt::ControlModifier, false,
       {{{1, 1}, "a"}, {{1, 2}, "b"}, {{3, 1}, "a"}, {{3, 2}, "b"}}},
      // One place to the right: the moved text must survive emptying the source.
      {"overlapping move", Centre(1, 2), Qt::NoModifier, false, {{{1, 1}, ""}, {{1, 2}, "a"}, {{1, 3}, "b"}}},
      {"onto a heading", Centre(0, 2), Qt::NoModifier, false, {{{1, 1}, "a"}, {{1, 2}, "b"}, {{0, 2}, ""}}},
      {"window deactivated", Centre(3, 1), Qt::NoModifier, true, {{{1, 1}, ""}, {{3, 1}, "a"}, {{3, 2}, "b"}}},
  };
  for (const Case& c : cases) {
    DragGrid grid;
    Prepare(grid);
    grid.dropAt = c.dropAt;
    grid.modifiers = c.modifiers;
    grid.loseCapture = c.loseCapture;
    Press(grid, Centre(1, 2));
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_PREPARE_DRAG) << c.name;
    // The press only prepared the drag; this move starts it and returns after the drop is done.
    MoveWithButton(grid, Centre(2, 2));
    EXPECT_EQ(grid.drags, 1) << c.name;
    EXPECT_EQ(grid.carried, QStringLiteral("a\tb")) << c.name;
    EXPECT_EQ(grid.modeDuring, MOUSE_DRAGGING) << c.name;
    // No release is sent, so the grid has to leave the dragging mode by itself.
    EXPECT_EQ(grid.GetMouseMode(), MOUSE_NOTHING) << c.name;
    for (const auto& [cell, text] : c.after)
      EXPECT_EQ(grid.GetItemText(cell.row, cell.col), text) << c.name << " " << cell.row << "," << cell.col;
  }
}

TEST(GridDrop, PressOnTheSelectionStartsNoDragUnlessItShould)
{
  // A release without a move empties the selection.
  DragGrid grid;
  Prepare(grid);
  Press(grid, Centre(1, 1));
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, Centre(1, 1));
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_EQ(grid.drags, 0);

  // With drag and drop off the press selects afresh, as any press does.
  grid.SetSelectedRange(1, 1, 1, 2);
  grid.EnableDragAndDrop(false);
  Press(grid, Centre(1, 2));
  EXPECT_EQ(grid.GetMouseMode(), MOUSE_SELECT_CELLS);
  MoveWithButton(grid, Centre(2, 2));
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, Centre(2, 2));
  EXPECT_EQ(grid.drags, 0);
  // The block runs from the pressed cell (1, 2) to (2, 2); (1, 1) from the earlier selection is
  // gone.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 2, 2, 2));
  EXPECT_EQ(grid.GetItemText(1, 1), "a");
}
