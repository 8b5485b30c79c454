// The grid window offscreen: geometry, scrolling and what the cells look like.
#include "controls/grid/GridCtrl.h"
#include "controls/widgets/ImageList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <utility>

namespace {

// 5 rows x 4 columns, one fixed row and column, every cell 50 x 20.
void Layout(CGridCtrl& grid)
{
  for (int r = 0; r < grid.GetRowCount(); ++r)
    grid.SetRowHeight(r, 20);
  for (int c = 0; c < grid.GetColumnCount(); ++c)
    grid.SetColumnWidth(c, 50);
}

int BarExtent(const QWidget& widget)
{
  return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

void Wheel(QWidget& widget, int delta)
{
  const QPointF at(60, 60);
  QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&widget, &wheel);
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
  // Room for the columns and the vertical bar beside them.
  grid.resize(150 + BarExtent(grid), 100);
  grid.ResetScrollBars();
  EXPECT_EQ(grid.GetScrollLimit(SB_VERT), 11 * 20 - 80); // the last row ends at the bottom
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

namespace {

// Leftmost column inside the cell whose pixels are neither background nor image.
int FirstInkColumn(const QImage& shot, const QRect& cell, const QColor& background, const QColor& image)
{
  for (int x = cell.left() + 1; x < cell.right(); ++x)
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
      const QColor pixel = shot.pixelColor(x, y);
      if (pixel != image && std::abs(pixel.lightness() - background.lightness()) > 80)
        return x;
    }
  return -1;
}

} // namespace

TEST(GridCtrl, CellImagesDrawLeftOfTheText)
{
  CGridCtrl grid(4, 4, 1, 1);
  Layout(grid);
  grid.resize(200, 80);
  grid.SetTextBkColor(Qt::white);
  CImageList images;
  ASSERT_TRUE(images.Create(8, 12));
  QPixmap red(8, 12);
  red.fill(Qt::red);
  ASSERT_EQ(images.Add(red), 0);
  grid.SetImageList(&images);
  EXPECT_EQ(grid.GetImageList(), &images);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c)
      grid.SetItemText(r, c, "H");
  grid.SetItemImage(1, 1, 0);
  grid.SetItemImage(1, 2, 1); // beyond the list: drawn as no image
  grid.SetItemImage(0, 3, 0); // heading
  grid.SetItemState(1, 3, GVIS_FOCUSED);
  grid.SetItemImage(1, 3, 0);

  const QImage shot = grid.grab().toImage();
  const int m = grid.GetMargin();
  struct Case
  {
    CCellID cell;
    QPoint image; // where the image's top left lands, from the cell's
    bool drawn;
  };
  const Case cases[] = {
      {{1, 1}, {m, 0}, true},
      {{1, 2}, {m, 0}, false},
      {{0, 3}, {1 + m, 1}, true}, // inside the heading's border
      {{1, 3}, {1 + m, 1}, true}, // inside the focus frame
  };
  for (const Case& c : cases) {
    QRect rect;
    ASSERT_TRUE(grid.GetCellRect(c.cell.row, c.cell.col, &rect));
    const QPoint at = rect.topLeft() + c.image;
    EXPECT_EQ(shot.pixelColor(at) == QColor(Qt::red), c.drawn) << c.cell.row << "," << c.cell.col;
    EXPECT_EQ(shot.pixelColor(at + QPoint(7, 11)) == QColor(Qt::red), c.drawn) << c.cell.row << "," << c.cell.col;
  }
  // The text moves right by the image's width, a margin and a pixel.
  QRect withImage;
  QRect without;
  ASSERT_TRUE(grid.GetCellRect(1, 1, &withImage));
  ASSERT_TRUE(grid.GetCellRect(2, 1, &without));
  const int inkWith = FirstInkColumn(shot, withImage, Qt::white, Qt::red);
  const int inkWithout = FirstInkColumn(shot, without, Qt::white, Qt::red);
  ASSERT_GE(inkWithout, 0);
  EXPECT_EQ(inkWith - inkWithout, 8 + m + 1);

  // The extent makes room for the image, and for a tall one in height.
  const QSize plain = grid.GetCellExtent(2, 1);
  EXPECT_EQ(grid.GetCellExtent(1, 1), QSize(plain.width() + 8, plain.height()));
  EXPECT_EQ(grid.GetCellExtent(1, 2), plain);
  CImageList tall;
  ASSERT_TRUE(tall.Create(8, 60));
  QPixmap tallImage(8, 60);
  tallImage.fill(Qt::blue);
  tall.Add(tallImage);
  grid.SetImageList(&tall);
  EXPECT_EQ(grid.GetCellExtent(1, 1).height(), 60);
  grid.SetImageList(nullptr);
  EXPECT_EQ(grid.GetCellExtent(1, 1), plain);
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

namespace {

// Rows of the cell's inside (frame and grid lines left out) that hold text ink.
std::pair<int, int> InkRows(const QImage& shot, const QRect& cell, const QColor& background)
{
  int top = -1;
  int bottom = -1;
  for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
    for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
      const QColor pixel = shot.pixelColor(x, y);
      if (std::abs(pixel.lightness() - background.lightness()) > 80) {
        top = top < 0 ? y : top;
        bottom = y;
        break;
      }
    }
  return {top, bottom};
}

} // namespace

// A typical grid as the user sees it: headings, typed cells, a selection and
// the focus cell. Writes grid.png beside the test program.
TEST(GridCtrl, Screenshot)
{
  QWidget window;
  CGridCtrl* grid = new CGridCtrl(0, 0, 0, 0, &window);
  grid->InsertColumn("No.", DT_GRID_CENTER);
  grid->InsertColumn("Name", 0, -1, GVET_EDITBOX);
  grid->InsertColumn("Unit", DT_GRID_CENTER, -1, GVET_LISTBOX);
  grid->InsertColumn("Amount", DT_GRID_RIGHT, -1, GVET_INTEDIT);
  grid->SetFixedRowCount(1);
  grid->SetFixedColumnCount(1);
  const char* names[] = {"Energy", "Fat", "Protein", "Salt", "Sugar"};
  for (int i = 0; i < 5; ++i) {
    const int row = grid->InsertRow(std::to_string(i + 1));
    grid->SetPeltoItemText(row, 1, names[i]);
    grid->SetComboList(row, 2, {"g", "mg", "kJ"}, {0, 1, 2});
    grid->SetCurSelComboList(row, 2, i % 3);
    grid->SetIntegerItem(row, 3, 0, 9999, 1);
    grid->SetItemInt(row, 3, 125 * (i + 1) - 100);
  }
  for (int r = 0; r < grid->GetRowCount(); ++r)
    grid->SetRowHeight(r, 30);
  for (int c = 0; c < grid->GetColumnCount(); ++c)
    grid->SetColumnWidth(c, c == 1 ? 120 : 80);
  grid->GrayBkItem(5, 1, true);
  grid->setGeometry(0, 0, 362, 6 * 30 + 2);
  window.resize(grid->size());
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // Typed as a user types: an amount, and a unit chosen from its list.
  grid->SetFocusCell(2, 3);
  QTest::keyClicks(grid, QStringLiteral("4"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  grid->SetFocusCell(4, 2);
  QTest::keyClick(grid, Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(grid->GetItemText(2, 3), "42.5");
  ASSERT_EQ(grid->GetItemText(4, 2), "mg");

  grid->EnableSelection(true);
  grid->SetSelectedRange(1, 1, 2, 2);
  grid->SetFocusCell(3, 2);
  const QImage shot = grid->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // Beside the test program, to be looked at.
  EXPECT_TRUE(shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/grid.png")));

  // Texts sit in the middle of their rows, headings and scale texts alike.
  for (const CCellID cell : {CCellID(0, 1), CCellID(3, 0), CCellID(4, 1), CCellID(4, 3), CCellID(2, 3)}) {
    QRect rect;
    ASSERT_TRUE(grid->GetCellRect(cell.row, cell.col, &rect));
    const QColor background = cell.row == 0 || cell.col == 0 ? grid->GetFixedBkColor() : grid->GetTextBkColor();
    const auto [top, bottom] = InkRows(shot, rect, background);
    ASSERT_GE(top, 0) << cell.row << "," << cell.col;
    EXPECT_LE(std::abs((top + bottom) - (rect.top() + rect.bottom())), 6) << cell.row << "," << cell.col;
  }
  // The focus cell is framed in black, inside the grid lines.
  QRect focus;
  ASSERT_TRUE(grid->GetCellRect(3, 2, &focus));
  EXPECT_EQ(shot.pixelColor(focus.left(), focus.center().y()), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(focus.center().x(), focus.top()), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(focus.right() - 1, focus.center().y()), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(focus.center().x(), focus.bottom() - 1), QColor(Qt::black));
  // Selected cells show the highlight, the focus cell does not.
  EXPECT_EQ(shot.pixelColor(focus.left() + 3, focus.top() + 3), grid->GetTextBkColor());
  QRect selected;
  ASSERT_TRUE(grid->GetCellRect(1, 2, &selected));
  EXPECT_EQ(shot.pixelColor(selected.left() + 3, selected.top() + 3), grid->palette().color(QPalette::Highlight));
  QRect gray;
  ASSERT_TRUE(grid->GetCellRect(5, 1, &gray));
  EXPECT_EQ(shot.pixelColor(gray.left() + 3, gray.top() + 3), grid->palette().color(QPalette::Button));
}

TEST(GridCtrl, ScrollBarsShowOnlyWhenTheCellsDoNotFit)
{
  struct Case
  {
    QSize size;
    bool vertical;
    bool horizontal;
  };
  // 12 rows of 20 and 3 columns of 50: 240 x 150 in all.
  const int bar = BarExtent(CGridCtrl());
  const Case cases[] = {
      {{150, 240}, false, false},
      {{150 + bar, 100}, true, false},
      {{150, 100}, true, true}, // the vertical bar takes the room the columns needed
      {{100, 240 + bar}, false, true},
      {{100, 240}, true, true},
  };
  for (const Case& c : cases) {
    CGridCtrl grid(12, 3, 1, 1);
    Layout(grid);
    grid.resize(c.size);
    grid.ResetScrollBars();
    EXPECT_EQ(!grid.GetScrollBarCtrl(SB_VERT)->isHidden(), c.vertical) << c.size.width() << "x" << c.size.height();
    EXPECT_EQ(!grid.GetScrollBarCtrl(SB_HORZ)->isHidden(), c.horizontal) << c.size.width() << "x" << c.size.height();
    const QRect client = grid.GetClientRect();
    EXPECT_EQ(client.width(), c.size.width() - (c.vertical ? bar : 0));
    EXPECT_EQ(client.height(), c.size.height() - (c.horizontal ? bar : 0));
    EXPECT_EQ(grid.GetScrollLimit(SB_VERT), c.vertical ? 220 - (client.height() - 20) : 0);
    EXPECT_EQ(grid.GetScrollLimit(SB_HORZ), c.horizontal ? 100 - (client.width() - 50) : 0);
    EXPECT_EQ(grid.GetScrollBarCtrl(SB_VERT)->maximum(), grid.GetScrollLimit(SB_VERT));
  }
}

TEST(GridCtrl, BarsAndWheelScrollByWholeRows)
{
  CGridCtrl grid(12, 3, 1, 1);
  Layout(grid);
  grid.SetRowHeight(3, 0); // hidden rows are stepped over
  grid.resize(150 + BarExtent(grid), 100);
  grid.ResetScrollBars();
  ASSERT_EQ(grid.GetScrollLimit(SB_VERT), 200 - 80);
  QScrollBar* bar = grid.GetScrollBarCtrl(SB_VERT);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), 20);
  EXPECT_EQ(bar->value(), 20);
  EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 2);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), 60);
  EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 5);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), 40);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), 120); // a page, held at the limit
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), 0);

  // A notch towards the user scrolls down by the system's wheel lines.
  Wheel(grid, -120);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), std::min(20 * QApplication::wheelScrollLines(), 120));
  Wheel(grid, -120 * 20);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), grid.GetScrollLimit(SB_VERT));
  Wheel(grid, 120 * 20);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), 0);

  // A locked grid does not move.
  grid.SetGridLocked(true);
  Wheel(grid, -120);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  grid.OnVScroll(SB_BOTTOM);
  EXPECT_EQ(grid.GetGridScrollPos(SB_VERT), 0);
  EXPECT_EQ(bar->value(), 0);
}

TEST(GridCtrl, ExpandToFitSharesOutTheSpareRoom)
{
  CGridCtrl grid(3, 3, 0, 0);
  Layout(grid);
  grid.resize(302, 200);
  grid.ExpandToFit();
  // Columns share all but one pixel, the first ones taking the remainder.
  EXPECT_EQ(grid.GetColumnWidth(0), 101);
  EXPECT_EQ(grid.GetColumnWidth(1), 100);
  EXPECT_EQ(grid.GetColumnWidth(2), 100);
  EXPECT_EQ(grid.GetRowHeight(0), 67);
  EXPECT_EQ(grid.GetRowHeight(1), 67);
  EXPECT_EQ(grid.GetRowHeight(2), 66);
  EXPECT_TRUE(grid.GetScrollBarCtrl(SB_HORZ)->isHidden());
  EXPECT_TRUE(grid.GetScrollBarCtrl(SB_VERT)->isHidden());

  // Cells that already fill the window stay as they are.
  grid.resize(200, 100);
  grid.ExpandToFit();
  EXPECT_EQ(grid.GetColumnWidth(0), 101);
  EXPECT_EQ(grid.GetRowHeight(2), 66);

  // Beside a vertical bar the columns fill what the bar leaves.
  CGridCtrl tall(30, 2, 1, 0);
  Layout(tall);
  tall.resize(300, 200);
  tall.ResetScrollBars();
  tall.ExpandColumnsToFit();
  EXPECT_EQ(tall.GetVirtualWidth(), 300 - BarExtent(tall) - 1);
  EXPECT_TRUE(tall.GetScrollBarCtrl(SB_HORZ)->isHidden());
}
