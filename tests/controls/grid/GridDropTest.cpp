// Clipboard keys and text drops on the grid window (offscreen).
#include "controls/grid/GridCtrl.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

struct DropGrid
{
  DropGrid()
  {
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
      return event.isAccepted();
    }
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
  EXPECT_FALSE(f.grid.GetModified());
  f.grid.SetFocusCell(2, 1);
  QTest::keyClick(&f.grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.grid.GetItemText(2, 1), "a");
  EXPECT_EQ(f.grid.GetItemText(2, 2), "b");
  EXPECT_TRUE(f.grid.GetModified(2, 2));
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
