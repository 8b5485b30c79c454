// The label view's mouse tools driven through a view without a window:
// drawing new fields, clicks that only select, net selection, moving and
// resizing, and the cursors they show.
#include "app/designers/label/DrawTool.h"
#include "tests/app/designers/label/FakeToolHost.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace drawtooltest {

using labeltest::DocWithFormat;
using labeltest::FakeToolHost;
using mousekey::kShift;

class DrawTools : public ::testing::Test {
protected:
  void SetUp() override { CDrawTool::ResetState(); }
  void TearDown() override { CDrawTool::ResetState(); }

  // The current tool, as the view finds it for each event.
  CDrawTool& Tool() { return *CDrawTool::CurrentTool(); }
  void Down(QPoint label, UINT flags = 0) { Tool().OnLButtonDown(&m.host, flags, FakeToolHost::Window(label.x(), label.y())); }
  void Move(QPoint label, UINT flags = 0) { Tool().OnMouseMove(&m.host, flags, FakeToolHost::Window(label.x(), label.y())); }
  void Up(QPoint label, UINT flags = 0) { Tool().OnLButtonUp(&m.host, flags, FakeToolHost::Window(label.x(), label.y())); }
  void Click(QPoint label, UINT flags = 0)
  {
    Down(label, flags);
    Up(label, flags);
  }
  // The form picked a usage to draw.
  void Pick(int shape, BYTE usage, BYTE rotation = 0)
  {
    CDrawTool::m_currentShape = shape;
    CDrawTool::m_newFieldUsage = usage;
    CDrawTool::m_newFieldRotation = rotation;
  }

  DocWithFormat m;
};

TEST_F(DrawTools, TheListHoldsTheSelectionToolThenOneRectangleToolPerShape)
{
  const std::vector<CDrawTool*>& tools = CDrawTool::Tools();
  const int shapes[] = {0, 4, 1, 2, 3, 5, 6};
  ASSERT_EQ(tools.size(), std::size(shapes));
  for (std::size_t i = 0; i < tools.size(); ++i) {
    EXPECT_EQ(tools[i]->GetShape(), shapes[i]);
    EXPECT_EQ(CDrawTool::FindTool(shapes[i]), tools[i]);
  }
  EXPECT_NE(dynamic_cast<CSelectTool*>(tools[0]), nullptr);
  EXPECT_EQ(CDrawTool::FindTool(7), nullptr);
  EXPECT_EQ(tools[0]->CreateDrawObj(&m.host, QPoint(), QSize()), nullptr);
}

TEST_F(DrawTools, AClickWithARectangleToolDrawsNothingAndSelects)
{
  CDrawRect* under = m.Add(CRect(100, 100, 200, 200));
  struct Case {
    const char* name;
    QPoint at;
    CDrawRect* selected;
  };
  const Case cases[] = {{"on a field", {150, 150}, under}, {"on the background", {400, 400}, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.host.m_selection = {under};
    Pick(CDrawRect::kRectangle, 1);
    Click(c.at);
    EXPECT_EQ(m.doc.Objects().size(), 1u);
    EXPECT_EQ(m.host.m_selection, c.selected ? std::vector<CDrawRect*>{c.selected} : std::vector<CDrawRect*>{});
    EXPECT_EQ(CDrawTool::m_currentShape, 0);
    EXPECT_FALSE(m.host.HasMouseCapture());
  }
}

TEST_F(DrawTools, ADragDrawsAFieldThatGrowsRightAndDownOnly)
{
  struct Case {
    const char* name;
    int shape;
    BYTE usage;
    QPoint to;
    CRect position;
    int fieldShape;
    BYTE font;
  };
  const Case cases[] = {
    // Press at (100, 500): the upper left corner on screen.
    {"right and down", CDrawRect::kRectangle, 1, {160, 470}, {100, 470, 160, 500}, CDrawRect::kRectangle, 'D'},
    {"up and left stays 8 x 8", CDrawRect::kRectangle, 1, {80, 520}, {100, 492, 108, 500}, CDrawRect::kRectangle, 'D'},
    {"a cross field", CDrawRect::kRectangle, 28, {160, 470}, {100, 470, 160, 500}, CDrawRect::kRectangle, 2},
    {"a barcode", CDrawRect::kRectangle, 10, {160, 470}, {100, 470, 160, 500}, CDrawRect::kRectangle, 0},
    {"a wide-font usage", CDrawRect::kRectangle, 60, {160, 470}, {100, 470, 160, 500}, CDrawRect::kRectangle, '7'},
    {"a box", CDrawRect::kHollowRectangle, 27, {160, 470}, {100, 470, 160, 500}, CDrawRect::kHollowRectangle, 2},
    // A line's free end follows the mouse anywhere.
    {"a line", CDrawRect::kLine, 26, {40, 560}, {100, 501, 40, 560}, CDrawRect::kRectangle, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.format.m_objects.clear();
    m.host.m_selection.clear();
    Pick(c.shape, c.usage, 2);
    Down({100, 500});
    Move({(100 + c.to.x()) / 2, (500 + c.to.y()) / 2});
    Move(c.to);
    Up(c.to);
    ASSERT_EQ(m.doc.Objects().size(), 1u);
    CDrawRect* drawn = m.doc.Objects().front();
    EXPECT_EQ(drawn->m_position, c.position);
    // The rectangle tool's shape wins, but for a line tool, whose shape the
    // usage gave.
    EXPECT_EQ(drawn->GetShape(), c.shape == CDrawRect::kLine ? CDrawRect::kLine : c.fieldShape);
    EXPECT_EQ(drawn->m_field.m_nUsage, c.usage);
    EXPECT_EQ(drawn->m_field.m_nFont, c.font);
    EXPECT_EQ(drawn->m_field.m_nRotation, 2);
    EXPECT_EQ(m.host.m_selection, std::vector<CDrawRect*>{drawn});
    // The tool stays for the next field of the usage.
    EXPECT_EQ(CDrawTool::m_currentShape, c.shape);
  }
}

TEST_F(DrawTools, ANewNutrientFieldGetsItsParameter)
{
  Pick(CDrawRect::kRectangle, 73);
  Down({100, 500});
  Move({150, 450});
  Up({150, 450});
  ASSERT_EQ(m.doc.Objects().size(), 1u);
  EXPECT_EQ(m.doc.Objects().front()->m_field.m_nParameter, 1);
  EXPECT_EQ(m.doc.Objects().front()->m_field.m_nFont, '7');
}

TEST_F(DrawTools, AFullFormatRefusesTheNewFieldAndTheReleaseRemovesNothing)
{
  tztest::RecordingPrompt prompt;
  while (m.doc.Objects().size() < static_cast<std::size_t>(m.doc.GetLimits().maxLabelFields))
    ASSERT_NE(m.Add(CRect(0, 0, 10, 10)), nullptr);
  CDrawRect* last = m.doc.Objects().back();
  m.host.m_selection = {last};
  CDrawTool::m_selectMode = CDrawTool::kSize; // from an earlier drag
  Pick(CDrawRect::kRectangle, 1);
  Down({300, 300});
  EXPECT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(m.host.m_cancelled, 1);
  EXPECT_EQ(CDrawTool::m_currentShape, 0);
  // The view hands the release to the tool current at the press.
  CDrawTool::FindTool(CDrawRect::kRectangle)->OnLButtonUp(&m.host, 0, FakeToolHost::Window(300, 300));
  EXPECT_EQ(m.doc.Objects().size(), static_cast<std::size_t>(m.doc.GetLimits().maxLabelFields));
  EXPECT_EQ(m.doc.Objects().back(), last);
}

TEST_F(DrawTools, ShiftClicksAddToTheSelection)
{
  CDrawRect* a = m.Add(CRect(100, 100, 150, 150));
  CDrawRect* b = m.Add(CRect(200, 100, 250, 150));
  CDrawRect* c = m.Add(CRect(300, 100, 350, 150));

  Click({120, 120});
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{a}));
  Click({220, 120}, kShift);
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{a, b}));
  // Without Shift a click on another field takes it alone.
  Click({320, 120});
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{c}));

  // Shift on the background keeps the selection; the net adds what it holds.
  Down({190, 160}, kShift);
  EXPECT_EQ(CDrawTool::m_selectMode, CDrawTool::kNetSelect);
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{c}));
  Move({260, 90}, kShift);
  Up({260, 90}, kShift);
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{c, b}));
  // Drawn at the press, erased and drawn at the move, erased at the release.
  ASSERT_EQ(m.host.m_focusRects.size(), 4u);
  EXPECT_EQ(m.host.m_focusRects[2], m.host.m_focusRects[3]);

  // A click on the background without Shift clears the selection.
  Click({500, 500});
  EXPECT_TRUE(m.host.m_selection.empty());
}

TEST_F(DrawTools, APressOnAHandleOfTheOneSelectedFieldResizesItOverAnother)
{
  CDrawRect* a = m.Add(CRect(100, 100, 200, 200));
  CDrawRect* b = m.Add(CRect(150, 150, 300, 300)); // under a's handle 5
  m.host.m_selection = {a};
  Down({200, 200});
  EXPECT_EQ(CDrawTool::m_selectMode, CDrawTool::kSize);
  EXPECT_EQ(CDrawTool::m_dragHandle, 5);
  Move({240, 260});
  EXPECT_EQ(m.host.m_cursor, Qt::SizeBDiagCursor);
  Up({240, 260});
  EXPECT_EQ(a->m_position, CRect(100, 100, 240, 260));
  EXPECT_EQ(b->m_position, CRect(150, 150, 300, 300));
  EXPECT_EQ(m.host.m_selection, std::vector<CDrawRect*>{a});

  // With two selected the press moves what lies under it.
  m.host.m_selection = {a, b};
  Down({200, 200});
  EXPECT_EQ(CDrawTool::m_selectMode, CDrawTool::kMove);
}

TEST_F(DrawTools, MovingSeveralFieldsMovesEachByTheSameDeltaInSelectionOrder)
{
  CDrawRect* a = m.Add(CRect(100, 100, 150, 150));
  CDrawRect* b = m.Add(CRect(300, 100, 350, 150));
  m.host.m_selection = {b, a};
  Down({120, 120});
  EXPECT_EQ(CDrawTool::m_selectMode, CDrawTool::kMove);
  m.host.m_invalidated.clear();
  Move({130, 105});
  Move({135, 100});
  Up({135, 100});
  EXPECT_EQ(a->m_position, CRect(115, 80, 165, 130));
  EXPECT_EQ(b->m_position, CRect(315, 80, 365, 130));
  // Each move repaints old and new areas, object by object.
  ASSERT_GE(m.host.m_invalidated.size(), 4u);
  EXPECT_EQ(m.host.m_invalidated[0], b);
  EXPECT_EQ(m.host.m_invalidated[2], a);
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{b, a}));
  EXPECT_TRUE(m.doc.IsModified());
}

TEST_F(DrawTools, ShiftDoubleClickDeselectsAndAPlainOneDoesNothing)
{
  CDrawRect* a = m.Add(CRect(100, 100, 150, 150));
  CDrawRect* b = m.Add(CRect(300, 100, 350, 150));
  m.host.m_selection = {a, b};
  Tool().OnLButtonDblClk(&m.host, 0, FakeToolHost::Window(120, 120));
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{a, b}));
  Tool().OnLButtonDblClk(&m.host, kShift, FakeToolHost::Window(120, 120));
  EXPECT_EQ(m.host.m_selection, (std::vector<CDrawRect*>{b}));
}

TEST_F(DrawTools, CursorsWithoutAButtonDown)
{
  CDrawRect* a = m.Add(CRect(100, 100, 200, 200));
  m.host.m_selection = {a};
  struct Case {
    const char* name;
    int shape;
    QPoint at;
    int cursor;
  };
  const Case cases[] = {
    {"over a handle", 0, {200, 150}, Qt::SizeHorCursor},
    {"over a corner", 0, {100, 200}, Qt::SizeFDiagCursor},
    {"elsewhere", 0, {150, 150}, Qt::ArrowCursor},
    // A drawing tool shows its cross, handles or not.
    {"drawing over a handle", CDrawRect::kRectangle, {200, 150}, Qt::CrossCursor},
    {"drawing a line", CDrawRect::kLine, {150, 150}, Qt::CrossCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.shape, 1);
    m.host.m_cursor = -1;
    Move(c.at);
    EXPECT_EQ(m.host.m_cursor, c.cursor);
  }
  EXPECT_EQ(a->m_position, CRect(100, 100, 200, 200));
}

TEST_F(DrawTools, CancelMakesTheSelectionToolCurrent)
{
  Pick(CDrawRect::kHollowRectangle, 27);
  Tool().OnCancel();
  EXPECT_EQ(CDrawTool::m_currentShape, 0);
}

} // namespace drawtooltest
