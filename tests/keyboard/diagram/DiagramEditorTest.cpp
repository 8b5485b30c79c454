// The diagram editor's surface: paper size, drawing of the paper, grid and
// margins, coordinates under zoom and scrolling, the scroll bars, zoom to
// fit and the restraints.
#include "keyboard/diagram/DiagramEditor.h"
#include "keyboard/diagram/DiagramEntityContainer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

namespace editorview {

// Opens the protected geometry helpers to the tests.
class ViewEditor : public CDiagramEditor {
public:
  using CDiagramEditor::HScroll;
  using CDiagramEditor::InsideRestraints;
  using CDiagramEditor::OutsideRestraints;
  using CDiagramEditor::SnapX;
  using CDiagramEditor::SnapY;
};

QRgb Rgb(COLORREF col) { return qRgb(TzGetRValue(col), TzGetGValue(col), TzGetBValue(col)); }

class DiagramEditorViewTest : public ::testing::Test {
protected:
  // A window of the given size showing a paper of the given size (0 takes
  // the window's), no grid, white paper, grey outside.
  void Make(QSize paper, QSize window = QSize(500, 400))
  {
    data.SetVirtualSize(paper);
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, QRect(QPoint(0, 0), window), nullptr, &data));
    editor.ShowGrid(FALSE);
    editor.SetBackgroundColor(0xFFFFFF);
    editor.SetNonClientColor(0x808080);
  }

  CDiagramEntity* AddObject(double left, double top, double right, double bottom, BOOL selected = FALSE)
  {
    auto obj = std::make_unique<CDiagramEntity>();
    obj->SetRect(left, top, right, bottom);
    CDiagramEntity* raw = obj.get();
    data.Add(std::move(obj));
    raw->Select(selected);
    return raw;
  }

  QImage Shot() { return editor.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  CDiagramEntityContainer data;
  ViewEditor editor;
};

TEST_F(DiagramEditorViewTest, WithoutContainerTheEditorMakesItsOwnAndFreesItWhenGivenOne)
{
  CDiagramEditor own;
  ASSERT_TRUE(own.Create(WS_CHILD, QRect(0, 0, 100, 80), nullptr));
  ASSERT_NE(own.GetDiagramEntityContainer(), nullptr);
  EXPECT_EQ(own.GetVirtualSize(), QSize(100, 80));

  CDiagramEntityContainer outside;
  own.SetDiagramEntityContainer(&outside);
  EXPECT_EQ(own.GetDiagramEntityContainer(), &outside);
}

TEST_F(DiagramEditorViewTest, UnsetPaperFollowsTheClientArea)
{
  Make(QSize(0, 0), QSize(300, 200));
  EXPECT_EQ(editor.GetVirtualSize(), QSize(300, 200));
  EXPECT_EQ(data.GetVirtualSize(), QSize(0, 0)) << "the window's size is not stored";
  editor.resize(320, 240);
  EXPECT_EQ(editor.GetVirtualSize(), QSize(320, 240));

  // Only the height unset: it alone follows the window.
  data.SetVirtualSize(QSize(250, 0));
  editor.resize(330, 250);
  EXPECT_EQ(editor.GetVirtualSize(), QSize(250, 250));
}

TEST_F(DiagramEditorViewTest, MarginLinesLieInsideThePaperByTheirWidths)
{
  Make(QSize(200, 100));
  editor.ShowMargin(TRUE);
  const QImage image = Shot();
  const QRgb margin = Rgb(editor.GetMarginColor());
  // Paper (0, 0, 201, 101): lines at x 8 and 192, y 8 and 84.
  EXPECT_EQ(image.pixel(8, 50), margin);
  EXPECT_EQ(image.pixel(192, 50), margin);
  EXPECT_EQ(image.pixel(100, 8), margin);
  EXPECT_EQ(image.pixel(100, 84), margin);
  EXPECT_EQ(image.pixel(100, 50), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(7, 50), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(300, 50), qRgb(0x80, 0x80, 0x80)) << "outside the paper";
}

TEST_F(DiagramEditorViewTest, AMarginOfZeroDrawsNoLineWhileTheOthersAreDrawn)
{
  Make(QSize(200, 100));
  editor.ShowMargin(TRUE);
  editor.SetMargins(8, 8, 0, 16);
  const QImage image = Shot();
  const QRgb margin = Rgb(editor.GetMarginColor());
  EXPECT_EQ(image.pixel(8, 50), margin);
  EXPECT_EQ(image.pixel(100, 84), margin);
  for (int x = 190; x <= 201; ++x)
    EXPECT_NE(image.pixel(x, 50), margin) << "x " << x;
}

TEST_F(DiagramEditorViewTest, GridLinesFallOnEveryGridStepOfThePaper)
{
  struct Case {
    double zoom;
    int step;
  };
  for (const Case& c : {Case{1.0, 8}, Case{2.0, 16}}) {
    SCOPED_TRACE(c.zoom);
    data.SetVirtualSize(QSize(100, 60));
    if (!editor.HasWindow())
      Make(QSize(100, 60));
    editor.ShowGrid(TRUE);
    editor.SetGridColor(0x0000FF);
    editor.SetZoom(c.zoom);
    editor.SetHScroll(0);
    const QImage image = Shot();
    std::vector<int> columns;
    // Row 3 lies between horizontal grid lines at every zoom used here.
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, 3) == qRgb(255, 0, 0))
        columns.push_back(x);
    ASSERT_EQ(columns.size(), 13u) << "100 / 8 = 12 steps, both ends drawn";
    for (size_t i = 0; i < columns.size(); ++i)
      EXPECT_EQ(columns[i], static_cast<int>(i) * c.step);
  }
}

TEST_F(DiagramEditorViewTest, MarkersOfASelectedGroupShowOverTheNeighboursDrawnLater)
{
  Make(QSize(200, 100));
  CDiagramEntity* upper = AddObject(20, 20, 80, 40);
  CDiagramEntity* lower = AddObject(20, 40, 120, 60);
  upper->SetGroup(4);
  lower->SetGroup(4);
  editor.SelectAll();
  const QImage image = Shot();
  // The upper member's bottom-middle marker reaches into the lower body.
  EXPECT_EQ(image.pixel(50, 41), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(60, 41), qRgb(255, 255, 255));
}

TEST_F(DiagramEditorViewTest, PaperHitCodesLeaveTheRightEdgeOffTheBody)
{
  Make(QSize(200, 100));
  struct Case {
    QPoint point;
    int hit;
  };
  const Case cases[] = {
      {{100, 50}, HIT_BODY},         {{200, 30}, HIT_NONE},          {{200, 50}, HIT_RIGHTMIDDLE},
      {{199, 50}, HIT_RIGHTMIDDLE},  {{0, 0}, HIT_TOPLEFT},          {{200, 100}, HIT_BOTTOMRIGHT},
      {{100, 100}, HIT_BOTTOMMIDDLE}, {{-3, 50}, HIT_LEFTMIDDLE},    {{250, 50}, HIT_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor.GetHitCode(c.point), c.hit) << c.point.x() << "," << c.point.y();
}

TEST_F(DiagramEditorViewTest, PrintDrawsPaperAndObjectsWithNothingSelected)
{
  Make(QSize(200, 100));
  AddObject(10, 10, 50, 40, TRUE);
  QImage image(100, 50, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  editor.Print(&painter, CRect(0, 0, 100, 50), 0.5);
  painter.end();
  EXPECT_EQ(editor.GetSelectCount(), 0);
  EXPECT_EQ(image.pixel(90, 45), qRgb(255, 255, 255)) << "the paper at the print zoom";
}

TEST_F(DiagramEditorViewTest, ZoomLimitsClampAndNegativeLimitsBecomeZero)
{
  Make(QSize(200, 100));
  editor.SetZoomMin(-1.0);
  EXPECT_EQ(editor.GetZoomMin(), 0.0);
  editor.SetZoomMax(-2.0);
  EXPECT_EQ(editor.GetZoomMax(), 0.0);
  editor.SetZoomMax(10.0);

  struct Case {
    double minimum;
    double requested;
    double result;
  };
  for (const Case& c : {Case{0.0, 20.0, 10.0}, Case{0.4, 0.3, 0.4}, Case{0.4, 2.5, 2.5},
                        Case{0.0, -1.0, 2.5}, Case{0.0, 0.0, 2.5}}) {
    editor.SetZoomMin(c.minimum);
    editor.SetZoom(c.requested);
    EXPECT_EQ(editor.GetZoom(), c.result) << c.requested;
  }
  // Client points are divided by the zoom, which therefore never reaches 0.
  QPoint point(50, 10);
  editor.ScreenToVirtual(point);
  EXPECT_EQ(point, QPoint(20, 4));
}

TEST_F(DiagramEditorViewTest, ConversionsRoundAndTakeTheScrollPositions)
{
  Make(QSize(1000, 100));
  editor.SetZoom(2.0);
  ASSERT_TRUE(editor.GetStyle() & WS_HSCROLL);
  editor.SetHScroll(30);

  QPoint point(50, 10);
  editor.ScreenToVirtual(point);
  EXPECT_EQ(point, QPoint(40, 5));

  struct Case {
    CRect in;
    CRect out;
  };
  const Case cases[] = {
      {CRect(20, 10, 30, 20), CRect(10, 20, 30, 40)},
      {CRect(10, 10, 20, 20), CRect(-9, 20, 10, 40)}, // -9.5 truncated toward zero
      {CRect(30, 20, 20, 10), CRect(10, 20, 30, 40)}, // reversed edges are normalised
  };
  for (const Case& c : cases) {
    CRect rect = c.in;
    editor.VirtualToScreen(rect);
    EXPECT_EQ(rect, c.out) << c.in.left << "," << c.in.top;
  }

  CRect back(30, 40, 10, 20);
  editor.ScreenToVirtual(back);
  EXPECT_EQ(back, CRect(20, 10, 30, 20));

  // The point form has no scroll offset: zoomed paper coordinates.
  QPoint paper(20, 10);
  editor.VirtualToScreen(paper);
  EXPECT_EQ(paper, QPoint(40, 20));
}

TEST_F(DiagramEditorViewTest, SnapGoesToTheNearestGridLine)
{
  Make(QSize(200, 100));
  EXPECT_EQ(editor.SnapX(11), 8);
  EXPECT_EQ(editor.SnapX(12), 16);
  editor.SetGridSize(QSize(8, 10));
  EXPECT_EQ(editor.SnapY(14), 10);
  EXPECT_EQ(editor.SnapY(15), 20);
  editor.SetGridSize(QSize(0, 0));
  EXPECT_EQ(editor.SnapX(13), 13) << "no grid, no snap";
  EXPECT_EQ(editor.SnapY(13), 13);
}

TEST_F(DiagramEditorViewTest, ScrollBarsShowWhenTheZoomedPaperOutgrowsTheWindow)
{
  Make(QSize(400, 300));
  EXPECT_EQ(editor.GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
  CDiagramEditor::ScrollInfo info;
  EXPECT_FALSE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));

  editor.SetZoom(2.0);
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
  EXPECT_EQ(info.max, 800);
  EXPECT_EQ(info.page, editor.GetClientRect().Width());
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_VERT, info));
  EXPECT_EQ(info.max, 600);
  EXPECT_LT(editor.GetClientRect().Width(), 500) << "the bar takes its room from the client area";

  editor.SetHScroll(100);
  editor.SetZoom(1.0);
  EXPECT_EQ(editor.GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
  QPoint origin(0, 0);
  editor.ScreenToVirtual(origin);
  EXPECT_EQ(origin, QPoint(0, 0)) << "a hidden bar leaves no scroll offset behind";
}

TEST_F(DiagramEditorViewTest, ScrollRequestsMoveWithinTheBar)
{
  Make(QSize(1000, 100));
  CDiagramEditor::ScrollInfo info;
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
  const int last = info.max - info.page + 1;
  struct Case {
    int start;
    UINT code;
    UINT pos;
    int result;
  };
  const Case cases[] = {
      {10, SBR_LINEUP, 0, 9},          {0, SBR_LINEUP, 0, 0},          {10, SBR_LINEDOWN, 0, 11},
      {0, SBR_PAGEDOWN, 0, 500}, {10, SBR_PAGEUP, 0, 0},         {10, SBR_THUMBTRACK, 77, 77},
      {10, SBR_THUMBPOSITION, 66, 66}, {10, SBR_TOP, 0, 0},            {10, SBR_BOTTOM, 0, last},
      {10, SBR_ENDSCROLL, 0, 10},      {last, SBR_LINEDOWN, 0, last},
  };
  for (const Case& c : cases) {
    editor.SetHScroll(c.start);
    editor.OnHScroll(c.code, c.pos);
    ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
    EXPECT_EQ(info.pos, c.result) << "code " << c.code << " from " << c.start;
  }
}

TEST_F(DiagramEditorViewTest, HScrollMeasuresTheUnzoomedPaper)
{
  Make(QSize(400, 300));
  editor.SetZoom(2.0);
  CDiagramEditor::ScrollInfo info;
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
  EXPECT_EQ(editor.HScroll(10), 0) << "400 unzoomed fits 500 less the bar";

  data.SetVirtualSize(QSize(1000, 300));
  editor.SetupScrollbars();
  EXPECT_EQ(editor.HScroll(10), 10);
  EXPECT_EQ(editor.HScroll(-30), -10) << "stops at the start";
}

TEST_F(DiagramEditorViewTest, ZoomToFitLeavesAMarkerBorder)
{
  Make(QSize(800, 600));
  EXPECT_FALSE(editor.ZoomToFit(QSize(500, 100))) << "no objects";
  AddObject(10, 10, 244, 94);
  ASSERT_TRUE(editor.ZoomToFit(QSize(500, 100)));
  EXPECT_DOUBLE_EQ(editor.GetZoom(), 1.0) << "min(500 / 250, 100 / 100)";
  ASSERT_TRUE(editor.ZoomToFit(QSize(125, 400)));
  EXPECT_DOUBLE_EQ(editor.GetZoom(), 0.5);
}

TEST_F(DiagramEditorViewTest, ZoomToFitScreenScrollsToTheObjects)
{
  Make(QSize(2000, 2000));
  AddObject(1000, 1000, 1200, 1100);
  editor.SetZoomMax(1.0);
  editor.ZoomToFitScreen();
  EXPECT_DOUBLE_EQ(editor.GetZoom(), 1.0);
  CDiagramEditor::ScrollInfo info;
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
  EXPECT_EQ(info.pos, 1000 - 8);
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_VERT, info));
  EXPECT_EQ(info.pos, 1000 - 8);
}

TEST_F(DiagramEditorViewTest, RectanglesAreShiftedInsideTheRestraints)
{
  Make(QSize(200, 100));
  struct Case {
    int restraint;
    double in[4];
    double out[4];
  };
  const Case cases[] = {
      {RESTRAIN_MARGINS, {-5, 10, 25, 30}, {8, 10, 38, 30}},
      {RESTRAIN_MARGINS, {180, 70, 200, 95}, {172, 59, 192, 84}},
      {RESTRAIN_MARGINS, {0, 0, 300, 20}, {-108, 8, 192, 28}}, // wider than the area: right-aligned
      {RESTRAIN_PAPER, {-5, -5, 25, 30}, {0, 0, 30, 35}},
      {RESTRAIN_PAPER, {190, 90, 210, 120}, {180, 70, 200, 100}},
      {RESTRAIN_NONE, {-5, -5, 500, 500}, {-5, -5, 500, 500}},
  };
  for (const Case& c : cases) {
    editor.SetRestraints(c.restraint);
    double l = c.in[0], t = c.in[1], r = c.in[2], b = c.in[3];
    editor.AdjustForRestraints(l, t, r, b);
    EXPECT_EQ(l, c.out[0]) << c.restraint << " " << c.in[0];
    EXPECT_EQ(t, c.out[1]);
    EXPECT_EQ(r, c.out[2]);
    EXPECT_EQ(b, c.out[3]);
  }

  editor.SetRestraints(RESTRAIN_MARGINS);
  double x = 300, y = -4;
  editor.AdjustForRestraints(x, y);
  EXPECT_EQ(x, 192);
  EXPECT_EQ(y, 8);
}

TEST_F(DiagramEditorViewTest, PointsOnTheRestraintBorderAreInside)
{
  Make(QSize(200, 100));
  editor.SetRestraints(RESTRAIN_PAPER);
  EXPECT_FALSE(editor.OutsideRestraints(QPoint(200, 100)));
  EXPECT_FALSE(editor.OutsideRestraints(QPoint(0, 0)));
  EXPECT_TRUE(editor.OutsideRestraints(QPoint(201, 50)));
  EXPECT_TRUE(editor.OutsideRestraints(QPoint(50, -1)));
  editor.SetRestraints(RESTRAIN_MARGINS);
  EXPECT_TRUE(editor.OutsideRestraints(QPoint(7, 50)));
  editor.SetRestraints(RESTRAIN_NONE);
  EXPECT_FALSE(editor.OutsideRestraints(QPoint(-500, 50)));
}

TEST_F(DiagramEditorViewTest, AMoveOfTheSelectionIsShortenedToStayInside)
{
  Make(QSize(200, 100));
  AddObject(5, 10, 20, 20, TRUE);
  AddObject(30, 10, 50, 20, TRUE);
  AddObject(0, 0, 300, 300); // unselected: does not count
  editor.SetRestraints(RESTRAIN_PAPER);
  double dx = -20, dy = 0;
  editor.InsideRestraints(dx, dy);
  EXPECT_EQ(dx, -5);
  EXPECT_EQ(dy, 0);

  dx = 200;
  dy = 100;
  editor.InsideRestraints(dx, dy);
  EXPECT_EQ(dx, 150);
  EXPECT_EQ(dy, 80);

  editor.UnselectAll();
  dx = -500;
  editor.InsideRestraints(dx, dy);
  EXPECT_EQ(dx, -500) << "no selection, no change";
}

TEST_F(DiagramEditorViewTest, ScrollIntoViewWantsASelection)
{
  Make(QSize(2000, 2000));
  CDiagramEntity* obj = AddObject(1000, 1000, 1100, 1050);
  editor.ScrollIntoView();
  CDiagramEditor::ScrollInfo info;
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
  EXPECT_EQ(info.pos, 0);

  obj->Select(TRUE);
  editor.ScrollIntoView();
  const CRect client = editor.GetClientRect();
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_HORZ, info));
  EXPECT_EQ(info.pos, 1000 - (client.Width() - 100) / 2) << "centred";
  ASSERT_TRUE(editor.GetScrollInfo(CDiagramEditor::SB_VERT, info));
  EXPECT_EQ(info.pos, 1000 - (client.Height() - 50) / 2);
}

TEST_F(DiagramEditorViewTest, SaveWritesThePaperLineThenTheObjectsAndClearsModified)
{
  Make(QSize(200, 100));
  AddObject(1, 2, 3, 4);
  ASSERT_TRUE(editor.IsModified());
  std::vector<std::string> lines;
  editor.Save(lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "paper:200,100;");
  EXPECT_EQ(lines[1], data.GetAt(0)->GetString());
  EXPECT_FALSE(editor.IsModified());
  EXPECT_TRUE(editor.FromString("paper:300,150;"));
  EXPECT_EQ(editor.GetVirtualSize(), QSize(300, 150));
}

} // namespace editorview
