// The grid window offscreen: geometry, scrolling and what the cells look like.
#include "controls/grid/GridCtrl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPalette>

namespace {

// 5 rows x 4 columns, one fixed row and column, every cell 50 x 20.
void Layout(CGridCtrl& grid)
{
  for (int r = 0; r < grid.GetRowCount(); ++r)
    grid.SetRowHeight(r, 20);
  for (int c = 0; c < grid.GetColumnCount(); ++c)
    grid.SetColumnWidth(c, 50);
}

} // namespace

TEST(GridCtrl, CellGeometryAndHitTest)
{
  CGridCtrl grid(5, 4, 1, 1);
  Layout(grid);
  grid.resize(400, 300);
  QRect rect;
  ASSERT_TRUE(grid.GetCellRect(2, 3, &rect));
  EXPECT_EQ(rect, QRect(150, 40, 50, 20));
  EXPECT_EQ(rect.right(), 199); // last pixel column carries the grid line
  EXPECT_EQ(grid.GetCellFromPt(QPoint(10, 10)), CCellID(0, 0));
  EXPECT_EQ(grid.GetCellFromPt(QPoint(10, 10), false), CCellID(-1, -1));
  EXPECT_EQ(grid.GetCellFromPt(QPoint(199, 59)), CCellID(2, 3));
  EXPECT_EQ(grid.GetCellFromPt(QPoint(390, 59)), CCellID(2, 3)); // beyond the columns: the last one
  EXPECT_EQ(grid.GetCellFromPt(QPoint(60, 290)).row, -1);        // below the rows: none
  EXPECT_EQ(grid.GetCellFromPt(QPoint(-1, 5)), CCellID());
  EXPECT_EQ(grid.GetVirtualWidth(), 200);
  EXPECT_EQ(grid.GetFixedRowHeight(), 20);
  EXPECT_EQ(grid.GetVisibleNonFixedCellRange(), CCellRange(1, 1, 4, 3));
  EXPECT_FALSE(grid.GetCellRect(5, 0, &rect));
}

TEST(GridCtrl, ScrolledRowsHaveNoOrigin)
{
  CGridCtrl grid(12, 3, 1, 1);
  Layout(grid);
  grid.resize(150, 100);
  grid.ResetScrollBars();
  EXPECT_GT(grid.GetScrollLimit(SB_VERT), 0);
  EXPECT_EQ(grid.GetScrollLimit(SB_HORZ), 0);
  grid.SetGridScrollPos(SB_VERT, 40);
  EXPECT_EQ(grid.GetTopleftNonFixedCell(), CCellID(3, 1));
  QPoint origin;
  EXPECT_FALSE(grid.GetCellOrigin(1, 1, &origin));
  EXPECT_FALSE(grid.GetCellOrigin(2, 1, &origin));
  EXPECT_FALSE(grid.IsCellVisible(2, 1));
  ASSERT_TRUE(grid.GetCellOrigin(3, 1, &origin));
  EXPECT_EQ(origin, QPoint(50, 20));
  ASSERT_TRUE(grid.GetCellOrigin(0, 1, &origin)); // heading rows never scroll
  EXPECT_EQ(origin, QPoint(50, 0));
  EXPECT_EQ(grid.GetCellFromPt(QPoint(60, 25)), CCellID(3, 1));
  grid.SetGridScrollPos(SB_VERT, 100000);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), grid.GetScrollLimit(SB_VERT));
}

TEST(GridCtrl, CellsDrawTheirStateColours)
{
  CGridCtrl grid(4, 4, 1, 1);
  Layout(grid);
  grid.resize(200, 80);
  grid.SetTextBkColor(Qt::white);
  grid.SetFixedBkColor(QColor(200, 200, 200));
  grid.SetItemState(1, 1, GVIS_SELECTED);
  grid.SetItemState(1, 2, GVIS_SELECTED);
  grid.GrayBkItem(1, 2, true);
  const QImage shot = grid.grab().toImage();
  const QPalette pal = grid.palette();
  EXPECT_EQ(shot.pixelColor(75, 30), pal.color(QPalette::Highlight));
  EXPECT_EQ(shot.pixelColor(125, 30), pal.color(QPalette::Button)); // gray wins over selection
  EXPECT_EQ(shot.pixelColor(175, 50), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(25, 45), QColor(200, 200, 200));
  EXPECT_EQ(shot.pixelColor(99, 50), QColor(Qt::black)); // vertical grid line
  grid.SetRedraw(false);
  EXPECT_FALSE(grid.RedrawCell(1, 1));
}

TEST(GridCtrl, AutoSizeFitsTheText)
{
  CGridCtrl grid(2, 2, 1, 0);
  grid.SetItemText(1, 1, "a rather long cell text");
  ASSERT_TRUE(grid.AutoSizeColumn(1));
  EXPECT_GE(grid.GetColumnWidth(1), grid.GetTextExtent("a rather long cell text").width());
  EXPECT_FALSE(grid.AutoSizeColumn(2));
  ASSERT_TRUE(grid.AutoSizeRow(1));
  EXPECT_GT(grid.GetRowHeight(1), 2 * grid.GetMargin());
}

TEST(GridCtrl, CreateNamesTheControlAndSetsDefaults)
{
  QWidget parent;
  CGridCtrl grid(3, 2, 1, 0);
  ASSERT_TRUE(grid.Create(QRect(0, 0, 200, 100), &parent, 1042));
  EXPECT_EQ(grid.objectName(), QStringLiteral("IDC_1042"));
  EXPECT_EQ(grid.GetRowHeight(2), grid.GetDefaultRowHeight());
  EXPECT_EQ(grid.GetColumnWidth(1), grid.GetDefaultColumnWidth());
  EXPECT_STREQ(GRIDCTRL_CLASSNAME, "MFCGridCtrl");
  grid.setParent(nullptr);
}

// Writes a picture of a typical grid when TZ_SHOTS_DIR names a folder.
TEST(GridCtrl, Screenshot)
{
  CGridCtrl grid(0, 0, 0, 0);
  grid.InsertColumn("No.", DT_GRID_VCENTER);
  grid.InsertColumn("Name", DT_GRID_VCENTER, -1, GVET_EDITBOX);
  grid.InsertColumn("Unit", DT_GRID_VCENTER, -1, GVET_LISTBOX);
  grid.InsertColumn("Amount", DT_GRID_RIGHT | DT_GRID_VCENTER, -1, GVET_INTEDIT);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  const char* names[] = {"Energy", "Fat", "Protein", "Salt", "Sugar"};
  for (int i = 0; i < 5; ++i) {
    const int row = grid.InsertRow(std::to_string(i + 1));
    grid.SetPeltoItemText(row, 1, names[i]);
    grid.SetComboList(row, 2, {"g", "mg", "kJ"}, {0, 1, 2});
    grid.SetCurSelComboList(row, 2, i % 3);
    grid.SetIntegerItem(row, 3, 0, 9999, 1);
    grid.SetItemInt(row, 3, 125 * (i + 1) - 300);
  }
  for (int c = 0; c < grid.GetColumnCount(); ++c)
    grid.SetColumnWidth(c, c == 1 ? 120 : 80);
  grid.SetItemState(2, 1, GVIS_SELECTED);
  grid.SetItemState(2, 2, GVIS_SELECTED);
  grid.SetItemState(3, 2, GVIS_FOCUSED);
  grid.SetFocusCell(3, 2);
  grid.GrayBkItem(5, 1, true);
  grid.resize(370, 6 * grid.GetRowHeight(1) + 10);
  const QImage shot = grid.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString dir = qEnvironmentVariable("TZ_SHOTS_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/grid.png")));
  }
}
