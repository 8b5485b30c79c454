// The designer's field objects: handles and their cursors, resizing that
// never turns a field over, the usage rules, copies, what they paint and
// their archived form read back from bytes of any origin.
#include "app/designers/label/DrawRect.h"
#include "app/designers/label/ObjectArchive.h"
#include "tests/app/designers/label/FakeToolHost.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

namespace drawrecttest {

using labeltest::DocWithFormat;
using labeltest::FakeToolHost;

// Builds a bare object without passing it a document or host, so that a test sees the object's own
// rules. The shape goes in as a plain number, which lets the tests try the unknown shape 17.
std::unique_ptr<CDrawRect> Field(const CRect& position, int shape = CDrawRect::kRectangle)
{
  auto object = std::make_unique<CDrawRect>(position, BYTE{'D'});
  object->SetShape(shape);
  return object;
}

// Handles 1 to 8 run counter-clockwise from the lower left corner: odd numbers are corners, even
// ones edge middles. Because y grows upwards, 20 is the lower edge although CRect calls it top,
// and the diagonal cursors follow what the user sees. Numbers a shape does not have, such as 0, 12
// or an ellipse's 9, fall back to handle 1.
TEST(DrawRectHandles, PointsAndCursorsFollowTheEdgesWithYUp)
{
  struct Case {
    int shape;
    int handle;
    QPoint point;
    int cursor;
  };
  // Position (10, 20, 31, 61): centre x 20, centre y 40.
  const Case cases[] = {
    {CDrawRect::kRectangle, 1, {10, 20}, Qt::SizeBDiagCursor},
    {CDrawRect::kRectangle, 2, {20, 20}, Qt::SizeVerCursor},
    {CDrawRect::kRectangle, 3, {31, 20}, Qt::SizeFDiagCursor},
    {CDrawRect::kRectangle, 4, {31, 40}, Qt::SizeHorCursor},
    {CDrawRect::kRectangle, 5, {31, 61}, Qt::SizeBDiagCursor},
    {CDrawRect::kRectangle, 6, {20, 61}, Qt::SizeVerCursor},
    {CDrawRect::kRectangle, 7, {10, 61}, Qt::SizeFDiagCursor},
    {CDrawRect::kRectangle, 8, {10, 40}, Qt::SizeHorCursor},
    {CDrawRect::kRectangle, 0, {10, 20}, Qt::SizeBDiagCursor},
    {CDrawRect::kRectangle, 12, {10, 20}, Qt::SizeBDiagCursor},
    // A line's second handle is its far end.
    {CDrawRect::kLine, 2, {31, 61}, Qt::SizeBDiagCursor},
    {CDrawRect::kLine, 1, {10, 20}, Qt::SizeBDiagCursor},
    // The corner handle: corner 16 x 16 in from the upper right.
    {CDrawRect::kRoundRectangle, 9, {31 - 8, 61 - 8}, Qt::SizeAllCursor},
    {CDrawRect::kEllipse, 9, {10, 20}, Qt::SizeBDiagCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("shape " + std::to_string(c.shape) + " handle " + std::to_string(c.handle));
    const auto object = Field(CRect(10, 20, 31, 61), c.shape);
    EXPECT_EQ(object->GetHandle(c.handle), c.point);
    EXPECT_EQ(object->GetHandleCursor(c.handle), c.cursor);
  }
  // A line has just its two ends, and the rounded rectangle adds a ninth handle for its corner
  // size. An unknown shape still counts the usual eight.
  EXPECT_EQ(Field(CRect(), CDrawRect::kLine)->GetHandleCount(), 2);
  EXPECT_EQ(Field(CRect(), CDrawRect::kRoundRectangle)->GetHandleCount(), 9);
  EXPECT_EQ(Field(CRect(), CDrawRect::kLogoRectangle)->GetHandleCount(), 8);
  EXPECT_EQ(Field(CRect(), 17)->GetHandleCount(), 8);
}

// A field left too narrow gets right = left + minimum, and one too low gets top = bottom -
// minimum, whichever handle moved. Handle 1 dragged to x 20 therefore pushes the right edge to 28,
// but handle 4 dragged to x 0 with left at 10 stops at 18 and the left edge stays. Handle 5
// dragged to y -10 pushes top to -18. An edge handle uses one coordinate only, so handle 6 ignores
// the 99.
TEST(DrawRectHandles, MovingAHandlePushesTheOppositeEdgeInsteadOfTurningOver)
{
  struct Case {
    const char* name;
    int shape;
    CRect start;
    LONG minSize;
    int handle;
    QPoint to;
    CRect end;
    // Cases that leave these two out also check that moving another handle keeps the corner size
    // at 16 x 16.
    LONG cornerWidth = 16;
    LONG cornerHeight = 16;
  };
  // The corner size is twice the distance from the corner handle to the upper right corner: (30,
  // 25) in a 40 x 30 field gives 2 x 10 = 20 wide and 2 x 5 = 10 high. It is held between 2 and
  // the field's own width and height, hence 40 x 30 and 2 x 2 for the two points far outside.
  const Case cases[] = {
    {"handle 1 right by 20", CDrawRect::kRectangle, {0, 0, 8, 8}, 8, 1, {20, 0}, {20, 0, 28, 8}},
    {"handle 5 below and left of handle 1", CDrawRect::kRectangle, {0, 0, 8, 8}, 8, 5, {-10, -10}, {0, -18, 8, -10}},
    {"handle 3 grows right and down", CDrawRect::kRectangle, {0, 0, 8, 8}, 8, 3, {40, -30}, {0, -30, 40, 8}},
    {"handle 6 sets the upper edge", CDrawRect::kEllipse, {0, 0, 20, 20}, 8, 6, {99, 50}, {0, 0, 20, 50}},
    {"handle 4 past the left edge", CDrawRect::kRectangle, {10, 0, 30, 20}, 8, 4, {0, 5}, {10, 0, 18, 20}},
    {"unknown handle acts as 1", CDrawRect::kRectangle, {0, 0, 20, 20}, 8, 42, {5, 5}, {5, 5, 20, 20}},
    // A line follows the mouse anywhere; its handle 2 is handle 5.
    {"line end", CDrawRect::kLine, {0, 10, 50, 10}, 1, 2, {-20, -30}, {0, 10, -20, -30}},
    // The corner handle sets the corner size and leaves the position.
    {"corner beyond the centre", CDrawRect::kRoundRectangle, {0, 0, 40, 30}, 8, 9, {-100, -100}, {0, 0, 40, 30}, 40,
     30},
    {"corner beyond the far corner", CDrawRect::kRoundRectangle, {0, 0, 40, 30}, 8, 9, {100, 100}, {0, 0, 40, 30}, 2,
     2},
    {"corner inside", CDrawRect::kRoundRectangle, {0, 0, 40, 30}, 8, 9, {30, 25}, {0, 0, 40, 30}, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto object = Field(c.start, c.shape);
    // Set directly, so that the case decides the minimum and no usage rule plays a part.
    object->m_minWidth = object->m_minHeight = c.minSize;
    object->MoveHandleTo(c.handle, c.to, nullptr);
    EXPECT_EQ(object->m_position, c.end);
    EXPECT_EQ(object->m_roundness, c.cornerWidth);
    EXPECT_EQ(object->m_roundnessHeight, c.cornerHeight);
  }
}

TEST(DrawRectHandles, HitTestFindsAHandleWithinThreeWindowPixels)
{
  DocWithFormat fixture;
  const auto object = Field(CRect(100, 100, 200, 150));
  struct Case {
    QPoint label;
    int handle;
  };
  // The hit area is half open: around (100, 100) it takes x 97 to 102 but y 98 to 103. The y range
  // leans the other way because label y runs up while window y runs down. The last point lies
  // inside the field but on no handle, which gives 0.
  const Case cases[] = {
    {{100, 100}, 1}, {{102, 102}, 1}, {{97, 98}, 1},  {{96, 100}, 0}, {{103, 100}, 0}, {{100, 97}, 0},
    {{100, 103}, 1}, {{150, 150}, 6}, {{200, 125}, 4}, {{150, 125}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.label.x()) + "," + std::to_string(c.label.y()));
    EXPECT_EQ(object->HitTest(c.label, &fixture.host, true), c.handle);
  }
}

TEST(DrawRectHandles, MovingToTheSamePlaceChangesNothing)
{
  DocWithFormat fixture;
  CDrawRect* object = fixture.Add(CRect(10, 10, 50, 50));
  // Both marks are cleared after the object is added, so whatever is set further down comes from
  // MoveTo alone.
  fixture.doc.SetModifiedFlag(FALSE);
  fixture.format.m_changed = 0;

  // An equal position must leave the modified flag alone, or a drag that ends where it began would
  // mark the document as changed.
  object->MoveTo(CRect(10, 10, 50, 50), &fixture.host);
  EXPECT_TRUE(fixture.host.m_invalidated.empty());
  EXPECT_FALSE(fixture.doc.IsModified());

  object->MoveTo(CRect(20, 10, 60, 50), &fixture.host);
  // The old and the new area.
  EXPECT_EQ(fixture.host.m_invalidated.size(), 2u);
  EXPECT_TRUE(fixture.doc.IsModified());
  EXPECT_EQ(fixture.format.m_changed, 1);
}

// A line counts as one unit thick where it has no extent: at y 10 it covers 10 up to but not
// including 11, so it meets the first area and misses the second. A rectangle without height
// misses even the area the line meets. Exchanged edges are put in order first, and areas that
// merely share an edge do not meet. An ellipse is tested by its frame, since the area ending at
// (1, 1) lies outside the curve itself.
TEST(DrawRectIntersects, ALineWithoutHeightStillMeetsWhatItCrosses)
{
  struct Case {
    int shape;
    CRect position;
    CRect other;
    bool meets;
  };
  const Case cases[] = {
    {CDrawRect::kLine, {0, 10, 100, 10}, {50, 10, 51, 11}, true},
    {CDrawRect::kLine, {0, 10, 100, 10}, {50, 11, 51, 12}, false},
    {CDrawRect::kLine, {20, 0, 20, 100}, {20, 50, 21, 51}, true},
    {CDrawRect::kRectangle, {0, 10, 100, 10}, {50, 10, 51, 11}, false},
    {CDrawRect::kRectangle, {0, 50, 40, 0}, {39, 49, 40, 50}, true},
    {CDrawRect::kRectangle, {0, 0, 40, 50}, {40, 0, 60, 50}, false},
    {CDrawRect::kEllipse, {40, 50, 0, 0}, {-5, -5, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shape) + " " + std::to_string(c.other.left));
    EXPECT_EQ(Field(c.position, c.shape)->Intersects(c.other), c.meets);
  }
}

TEST(DrawRectUsage, TypeAndFontOfEachUsage)
{
  struct Case {
    BYTE usage;
    BYTE type;
    BYTE font;
  };
  // The font changes between usage 50, still 'D', and usage 51, already '7'. Fonts 0 and 2 are
  // plain byte values while '7' and 'D' are characters, so 2 must not be mistaken for '2'. Usage
  // 28 has the type of a text field but the font of the line and the box.
  const Case cases[] = {
    {10, '2', 0},   {21, '3', 0},   {26, '4', 2},   {27, '4', 2},   {28, '1', 2},
    {51, '1', '7'}, {73, '1', '7'}, {255, '1', '7'}, {50, '1', 'D'}, {1, '1', 'D'}, {0, '1', 'D'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usage));
    EXPECT_EQ(CDrawRect::TypeForUsage(c.usage), c.type);
    EXPECT_EQ(CDrawRect::FontForUsage(c.usage), c.font);
  }
}

TEST(DrawRectUsage, SetUsageGivesShapeFontAndMinimumSize)
{
  struct Case {
    BYTE usage;
    CRect start;
    int shape;
    BYTE type;
    BYTE font;
    CRect end;
    LONG minSize;
    BYTE parameter;
  };
  // SetUsage does not simply take over what FontForUsage answers: 28 and 73 end with 'D' here,
  // where the test above expects 2 and '7'. For usage 5 the 3 x 3 field gets right = 0 + 8 and top
  // = 3 - 8 = -5. For usage 27 only the height is short, so top = 4 - 8 = -4 and the width stays.
  const Case cases[] = {
    // A line has its top and bottom exchanged and any size.
    {26, {0, 0, 20, 3}, CDrawRect::kLine, '4', 2, {0, 3, 20, 0}, 1, 0},
    // Too small: right and top move.
    {5, {0, 0, 3, 3}, CDrawRect::kRectangle, '1', 'D', {0, -5, 8, 3}, 8, 0},
    {28, {0, 0, 20, 20}, CDrawRect::kRectangle, '1', 'D', {0, 0, 20, 20}, 8, 0},
    {21, {0, 0, 20, 20}, CDrawRect::kLogoRectangle, '3', 0, {0, 0, 20, 20}, 8, 0},
    {27, {0, 0, 20, 4}, CDrawRect::kHollowRectangle, '4', 2, {0, -4, 20, 4}, 8, 0},
    // A barcode prints without a font, as the rectangle tool makes it.
    {10, {0, 0, 20, 20}, CDrawRect::kRectangle, '2', 0, {0, 0, 20, 20}, 8, 0},
    {73, {0, 0, 20, 20}, CDrawRect::kRectangle, '1', 'D', {0, 0, 20, 20}, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usage));
    // No case expects an ellipse, so starting from one shows that SetUsage replaces the shape.
    auto object = Field(c.start, CDrawRect::kEllipse);
    object->SetUsage(c.usage);
    EXPECT_EQ(object->GetShape(), c.shape);
    EXPECT_EQ(object->m_field.m_nUsage, c.usage);
    EXPECT_EQ(object->m_field.m_nType, c.type);
    EXPECT_EQ(object->m_field.m_nFont, c.font);
    EXPECT_EQ(object->m_position, c.end);
    EXPECT_EQ(object->m_minWidth, c.minSize);
    EXPECT_EQ(object->m_minHeight, c.minSize);
    EXPECT_EQ(object->m_field.m_nParameter, c.parameter);
  }
}

TEST(DrawRectUsage, MinimumSizeSaysWhetherThePositionGrew)
{
  struct Case {
    BYTE usage;
    CRect start;
    bool grew;
    CRect end;
  };
  // A line is exempt, so its height of 0 passes, and unlike SetUsage this call does not exchange
  // its edges. A height of 8 - 1 = 7 is one short and moves top to 0. A field turned over, with
  // left 10 and right 0, counts as too narrow and gets right = 10 + 8 = 18.
  const Case cases[] = {
    {26, {0, 0, 1, 0}, false, {0, 0, 1, 0}},   {1, {0, 0, 8, 8}, false, {0, 0, 8, 8}},
    {1, {0, 0, 7, 8}, true, {0, 0, 8, 8}},     {1, {0, 1, 8, 8}, true, {0, 0, 8, 8}},
    {27, {5, 5, 5, 5}, true, {5, -3, 13, 5}},  {1, {10, 0, 0, 20}, true, {10, 0, 18, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.usage) + " " + std::to_string(c.start.right));
    auto object = Field(c.start);
    EXPECT_EQ(object->ApplyMinSizeForUsage(c.usage), c.grew);
    EXPECT_EQ(object->m_position, c.end);
  }
}

TEST(DrawRectClone, ACopyLiesTenUnitsRightAndUpAndTheFieldLimitRefusesIt)
{
  // Records the message of the refused copy. The check at the end expects exactly one call, so
  // neither the first copy nor filling the document may prompt.
  tztest::RecordingPrompt prompt;
  DocWithFormat fixture;
  CDrawRect* original = fixture.Add(CRect(10, 20, 60, 90), 73);
  ASSERT_NE(original, nullptr);
  // These values differ from what SetUsage gives for 73, such as parameter 9 instead of 1 and font
  // '7' instead of 'D'. A copy that only set the usage again would fail the checks below.
  original->SetShape(CDrawRect::kRoundRectangle);
  original->m_roundness = 6;
  original->m_roundnessHeight = 4;
  original->m_fill = stockbrush::kNull;
  original->m_bPen = FALSE;
  original->m_logpen.colour = TzRGB(1, 2, 3);
  original->m_field.m_nRotation = 2;
  original->m_field.m_nParameter = 9;
  original->m_field.m_nType = '1';
  original->m_field.m_nFont = '7';

  CDrawRect* copy = original->Clone(&fixture.doc);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_position, CRect(20, 30, 70, 100));
  EXPECT_EQ(copy->GetShape(), CDrawRect::kRoundRectangle);
  EXPECT_EQ(copy->m_roundness, 6);
  EXPECT_EQ(copy->m_roundnessHeight, 4);
  EXPECT_EQ(copy->m_fill, stockbrush::kNull);
  EXPECT_EQ(copy->m_bPen, FALSE);
  EXPECT_EQ(copy->m_logpen, original->m_logpen);
  EXPECT_EQ(copy->m_field.m_nUsage, 73);
  EXPECT_EQ(copy->m_field.m_nRotation, 2);
  EXPECT_EQ(copy->m_field.m_nParameter, 9);
  EXPECT_EQ(copy->m_field.m_nFont, '7');
  EXPECT_EQ(copy->m_minWidth, 8);
  EXPECT_EQ(copy->GetDocument(), &fixture.doc);
  EXPECT_EQ(fixture.doc.Objects().size(), 2u);

  // Fills the document exactly to its limit. The assertion also ends the loop if an object is
  // refused early; otherwise the count would stop growing and the loop would never finish.
  while (fixture.doc.Objects().size() < static_cast<std::size_t>(fixture.doc.GetLimits().maxLabelFields))
    ASSERT_NE(fixture.Add(CRect(0, 0, 10, 10)), nullptr);
  // A refused copy gives null and leaves the object count as it was, and the host is told to
  // cancel once.
  EXPECT_EQ(original->Clone(&fixture.doc), nullptr);
  EXPECT_EQ(fixture.doc.Objects().size(), static_cast<std::size_t>(fixture.doc.GetLimits().maxLabelFields));
  ASSERT_EQ(prompt.Calls().size(), 1u);
  EXPECT_EQ(fixture.host.m_cancelled, 1);
}

// ---- Painting ------------------------------------------------------------------------------

QImage Painted(const CDrawRect& object, int mode, int value = 0)
{
  // The painter gets no transform, so one label unit is one pixel and the tests can read pixels at
  // the object's own coordinates. On this image y runs down.
  QImage image(120, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Mode 0 paints the field, 1 the field with value as its number, and 2 the tracker with value as
  // its state.
  if (mode == 0)
    object.Draw(painter);
  else if (mode == 1)
    object.DrawNumbered(painter, value);
  else
    object.DrawTracker(painter, value);
  // Ends the painting before the image is handed back, because a painter must not still be active
  // on an image that is being moved away.
  painter.end();
  return image;
}

TEST(DrawRectPaint, TrackerStatesPaintHandlesInTheirColour)
{
  const auto object = Field(CRect(20, 20, 80, 60));
  struct Case {
    int state;
    QColor colour;
  };
  // States 1 and 2 share one colour and 3 has its own. White is the image's background, so states
  // 0 and 4 must leave no visible handle.
  const Case cases[] = {
    {1, QColor(204, 127, 50)}, {2, QColor(204, 127, 50)}, {3, QColor(255, 0, 0)},
    {0, QColor(Qt::white)},    {4, QColor(Qt::white)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const QImage image = Painted(*object, 2, c.state);
    // Each handle a 12 x 12 square centred on its point.
    for (const QPoint handle : {QPoint(20, 20), QPoint(50, 20), QPoint(80, 40), QPoint(20, 60)}) {
      // With an even size the square cannot be symmetric: it runs from 6 before its point to 5
      // after it. Around (20, 20) pixels 14 to 25 are coloured, and 13 is white again.
      EXPECT_EQ(image.pixelColor(handle), c.colour);
      EXPECT_EQ(image.pixelColor(handle - QPoint(6, 6)), c.colour);
      EXPECT_EQ(image.pixelColor(handle + QPoint(5, 5)), c.colour);
    }
    EXPECT_EQ(image.pixelColor(QPoint(20, 20) - QPoint(7, 7)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(QPoint(50, 40)), QColor(Qt::white));
  }
}

TEST(DrawRectPaint, ShapesFillWithTheirStockBrushAndTheHollowBoxNever)
{
  struct Case {
    const char* name;
    int shape;
    int fill;
    BOOL pen;
    UINT penStyle;
    QColor inside;
    QColor edge;
  };
  // A pen switched off still lets the field be filled, but a pen that cannot be made stops the
  // whole drawing: with style 42 even the black fill is missing. An unknown shape draws nothing
  // either. Both cases use a black fill, since a white one would look the same as no drawing at
  // all.
  const Case cases[] = {
    {"black rectangle", CDrawRect::kRectangle, stockbrush::kBlack, TRUE, DrawPen::kInsideFrame, Qt::black, Qt::black},
    {"white rectangle", CDrawRect::kRectangle, stockbrush::kWhite, TRUE, DrawPen::kInsideFrame, Qt::white, Qt::black},
    {"hollow ignores the fill", CDrawRect::kHollowRectangle, stockbrush::kBlack, TRUE, DrawPen::kInsideFrame,
     Qt::white, Qt::black},
    {"logo as a rectangle", CDrawRect::kLogoRectangle, stockbrush::kGray, TRUE, DrawPen::kInsideFrame,
     QColor(128, 128, 128), Qt::black},
    {"without its pen", CDrawRect::kRectangle, stockbrush::kWhite, FALSE, DrawPen::kInsideFrame, Qt::white, Qt::white},
    {"a pen that cannot be made", CDrawRect::kRectangle, stockbrush::kBlack, TRUE, 42, Qt::white, Qt::white},
    {"unknown shape", 17, stockbrush::kBlack, TRUE, DrawPen::kInsideFrame, Qt::white, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto object = Field(CRect(20, 20, 80, 60), c.shape);
    object->m_fill = c.fill;
    object->m_bPen = c.pen;
    object->m_logpen.style = c.penStyle;
    const QImage image = Painted(*object, 0);
    // The three points are the centre, the left edge and a spot 10 pixels outside the field.
    EXPECT_EQ(image.pixelColor(50, 40), c.inside);
    EXPECT_EQ(image.pixelColor(20, 40), c.edge);
    EXPECT_EQ(image.pixelColor(10, 40), QColor(Qt::white));
  }
}

TEST(DrawRectPaint, OnlyANumberedRectangleThatIsNotABoxGetsItsNumber)
{
  struct Case {
    const char* name;
    int shape;
    BYTE usage;
    bool numbered;
  };
  // The shape matters and not just the usage: usage 1 is numbered as a rectangle but not as an
  // ellipse.
  const Case cases[] = {
    {"text field", CDrawRect::kRectangle, 1, true},
    {"logo", CDrawRect::kLogoRectangle, 21, true},
    {"box", CDrawRect::kHollowRectangle, 27, false},
    {"ellipse", CDrawRect::kEllipse, 1, false},
    {"line", CDrawRect::kLine, 26, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto object = Field(CRect(10, 10, 110, 90), c.shape);
    object->m_field.m_nUsage = c.usage;
    const QImage plain = Painted(*object, 0);
    const QImage numbered = Painted(*object, 1, 7);
    // The number's look is left open; the test asks only whether it changes the picture at all.
    EXPECT_EQ(plain != numbered, c.numbered);
    // Drawn as the plain field besides the number.
    EXPECT_EQ(numbered.pixelColor(10, 50), plain.pixelColor(10, 50));
  }
}

// ---- Archived form ------------------------------------------------------------------------

std::unique_ptr<CDrawRect> Sample()
{
  // Awkward values on purpose: negative coordinates, top above bottom, a negative corner height
  // and a parameter over 127. Reading must return them as they were, without ordering edges or
  // losing a sign.
  auto object = Field(CRect(-5, 70, 300, -40), CDrawRect::kRoundRectangle);
  object->m_bPen = FALSE;
  object->m_logpen = DrawPen{DrawPen::kSolid, 3, 4, TzRGB(10, 20, 30)};
  object->m_bBrush = FALSE;
  object->m_fill = stockbrush::kNull;
  object->m_roundness = 12;
  object->m_roundnessHeight = -7;
  object->m_field.m_nUsage = 73;
  object->m_field.m_nRotation = 3;
  object->m_field.m_nType = '1';
  object->m_field.m_nFont = '7';
  object->m_field.m_nParameter = 200;
  return object;
}

// Compares what the archive is expected to carry. The minimum size and the document are not
// compared; the document is the one handed to ReadList.
void ExpectSame(const CDrawRect& read, const CDrawRect& written)
{
  EXPECT_EQ(read.m_position, written.m_position);
  EXPECT_EQ(read.m_bPen, written.m_bPen);
  EXPECT_EQ(read.m_logpen, written.m_logpen);
  EXPECT_EQ(read.m_bBrush, written.m_bBrush);
  EXPECT_EQ(read.m_fill, written.m_fill);
  EXPECT_EQ(read.GetShape(), written.GetShape());
  EXPECT_EQ(read.m_roundness, written.m_roundness);
  EXPECT_EQ(read.m_roundnessHeight, written.m_roundnessHeight);
  EXPECT_EQ(read.m_field.m_nUsage, written.m_field.m_nUsage);
  EXPECT_EQ(read.m_field.m_nRotation, written.m_field.m_nRotation);
  EXPECT_EQ(read.m_field.m_nType, written.m_field.m_nType);
  EXPECT_EQ(read.m_field.m_nFont, written.m_field.m_nFont);
  EXPECT_EQ(read.m_field.m_nParameter, written.m_field.m_nParameter);
}

TEST(DrawRectArchive, AListReadsBackEqualWithItsDocument)
{
  DocWithFormat fixture;
  const auto first = Sample();
  const auto second = Field(CRect(1, 2, 30, 40), CDrawRect::kLine);
  const QByteArray bytes = objectarchive::WriteList({first.get(), second.get()});
  // The list starts with a four-byte count, followed by objects of one fixed size. The first
  // object's left edge comes right after its tag, and -5 is stored there as fb ff ff ff.
  ASSERT_EQ(static_cast<std::size_t>(bytes.size()), 4 + 2 * objectarchive::kObjectSize);

  // Starts with a wrong value, so the check for None passes only if ReadList sets it on success.
  objectarchive::ReadError error = objectarchive::ReadError::Foreign;
  auto read = objectarchive::ReadList(bytes, &fixture.doc, &error);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(error, objectarchive::ReadError::None);
  ASSERT_EQ(read->size(), 2u);
  ExpectSame(*(*read)[0], *first);
  ExpectSame(*(*read)[1], *second);
  EXPECT_EQ((*read)[0]->GetDocument(), &fixture.doc);

  // Little-endian, position first after the tag.
  EXPECT_EQ(bytes.mid(4 + objectarchive::kTagSize, 4), QByteArray::fromHex("fbffffff"));
}

TEST(DrawRectArchive, BytesCutShortAnywhereAreRefusedWithoutReadingPastThem)
{
  const auto object = Sample();
  QByteArray whole;
  objectarchive::Write(*object, whole);
  for (qsizetype cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    // A buffer of exactly the cut length, so the sanitizer sees any read past it.
    const QByteArray part(whole.constData(), cut);
    // A failed read must leave the offset where it was, so the caller never continues from the
    // middle of an object. The error starts as None to show that Read sets it.
    std::size_t offset = 0;
    objectarchive::ReadError error = objectarchive::ReadError::None;
    EXPECT_EQ(objectarchive::Read(part, &offset, nullptr, &error), nullptr);
    EXPECT_EQ(error, objectarchive::ReadError::EndOfFile);
    EXPECT_EQ(offset, 0u);

    // The same cut inside a list: the count still says one object, but only the first cut bytes of
    // it follow.
    QByteArray list = objectarchive::WriteList({object.get()});
    list.truncate(4 + cut);
    EXPECT_FALSE(objectarchive::ReadList(list, nullptr).has_value());
  }
  // The corner size cut short: the end of the data.
  std::size_t offset = 0;
  objectarchive::ReadError error = objectarchive::ReadError::None;
  EXPECT_EQ(objectarchive::Read(whole.left(whole.size() - 8), &offset, nullptr, &error), nullptr);
  EXPECT_EQ(error, objectarchive::ReadError::EndOfFile);
}

TEST(DrawRectArchive, ForeignBytesAndFalseCountsAreRefused)
{
  const auto object = Sample();
  // Two objects, so that the count can be wrong in either direction. Each copy below changes a
  // single byte; adding 4 skips the count and reaches the first object's tag.
  const QByteArray good = objectarchive::WriteList({object.get(), object.get()});
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  QByteArray otherClass = good;
  otherClass[4 + 6] = 'X';
  QByteArray otherSchema = good;
  otherSchema[4 + 2] = 1;
  QByteArray noTag = good;
  noTag[4] = 0x01;
  QByteArray countHigh = good;
  // The count is little-endian, so byte 0 is its lowest: 2 becomes 3 with only two objects behind
  // it.
  countHigh[0] = 3;
  QByteArray countHuge = good;
  // Setting the highest byte makes the count 0x80000002, which must be refused before it is used
  // as a size or turns negative.
  countHuge[3] = static_cast<char>(0x80);
  QByteArray countLow = good;
  // One object is read here and a second one is left over. Bytes after the last counted object
  // make the list invalid too.
  countLow[0] = 1;
  QByteArray text("Hello from another program, long enough to look like one of our objects..........");
  const Case cases[] = {
    {"another class", otherClass},
    {"another schema", otherSchema},
    {"no class tag", noTag},
    {"count above the objects", countHigh},
    {"count beyond any format", countHuge},
    {"count below the objects", countLow},
    {"plain text", text},
    {"nothing", QByteArray()},
    {"a count alone", QByteArray::fromHex("01000000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(objectarchive::ReadList(c.bytes, nullptr).has_value());
  }
  // The unchanged list still reads, so the refusals above come from the changed bytes. A count of
  // zero with nothing after it is a valid empty list, unlike no bytes at all.
  EXPECT_TRUE(objectarchive::ReadList(good, nullptr).has_value());
  EXPECT_TRUE(objectarchive::ReadList(QByteArray::fromHex("00000000"), nullptr).has_value());
}

} // namespace drawrecttest
