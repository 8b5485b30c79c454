// Placement tests of label fields.
#include "core/print/RectHelpers.h"

#include <gtest/gtest.h>

namespace {
// Bounds shared by the placement tests. Right and bottom are exclusive, so the last point inside
// is 99,49.
const CRect kLabel(0, 0, 100, 50);
} // namespace

// The rows show three rules: kind 27 needs one side of at least 8, kind 26 needs one side above 0,
// and kinds 0 and 40 are held to 8 on both sides or pass well above it.
TEST(RectHelpers, MinimumSizeByFieldKind)
{
  const struct {
    BYTE kind;
    LONG width;
    LONG height;
    BOOL accepted;
  } cases[] = {
      {27, 7, 7, FALSE}, {27, 8, 1, TRUE},  {27, 1, 8, TRUE},  {27, 0, 0, FALSE},
      {26, 0, 0, FALSE}, {26, 0, 1, TRUE},  {26, 1, 0, TRUE},  {26, 5, 5, TRUE},
      {0, 8, 8, TRUE},   {0, 8, 7, FALSE},  {0, 7, 8, FALSE},  {40, 100, 100, TRUE},
  };
  for (const auto& c : cases) {
    // The offset of 10 keeps the size apart from the coordinates: a check that read right as the
    // width would see 17 for 7.
    CRect r(10, 10, 10 + c.width, 10 + c.height);
    EXPECT_EQ(RectWithinMin(c.kind, &r), c.accepted) << "kind " << int(c.kind) << " " << c.width << "x" << c.height;
  }
}

TEST(RectHelpers, MinimumSizeIsMeasuredOnTheNormalisedRectangle)
{
  CRect inverted(20, 30, 10, 20);
  // As given, the width and height are both -10; swapped into order they are 10 and pass the
  // minimum of 8.
  EXPECT_TRUE(RectWithinMin(0, &inverted));
  // The caller's rectangle is itself put in order, not a copy.
  EXPECT_EQ(inverted, CRect(10, 20, 20, 30));
  EXPECT_FALSE(RectWithinMin(0, nullptr));
}

TEST(RectHelpers, WithinAndOutsideTestTheTwoCorners)
{
  const struct {
    CRect r;
    BYTE within;
    // Not the opposite of within: both are 0 when exactly one corner lies in the label.
    BYTE outside;
  } cases[] = {
      {CRect(10, 10, 50, 40), 1, 0},
      {CRect(0, 0, 99, 49), 1, 0},
      {CRect(0, 0, 100, 49), 0, 0},   // the right edge is outside
      {CRect(50, 20, 150, 80), 0, 0}, // one corner in
      {CRect(-10, -10, 10, 10), 0, 0},
      {CRect(100, 0, 120, 10), 0, 1},
      {CRect(-20, -20, -10, -10), 0, 1},
      {CRect(-10, 10, 200, 20), 0, 1}, // spans the label but neither corner is in
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lIsRectWithin(kLabel, &c.r), c.within) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
    EXPECT_EQ(lIsRectOutside(kLabel, &c.r), c.outside) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
  }
}

TEST(RectHelpers, FieldWithinBoundsFixesNegativesAndClips)
{
  const struct {
    const char* what;
    CRect r;
    // FALSE means refused, and the rectangle then keeps its values.
    BOOL result;
    CRect after;
  } cases[] = {
      {"inside stays", CRect(10, 10, 20, 20), TRUE, CRect(10, 10, 20, 20)},
      {"partly outside is clipped", CRect(50, 20, 150, 80), TRUE, CRect(50, 20, 100, 50)},
      {"outside is refused", CRect(200, 10, 300, 20), FALSE, CRect(200, 10, 300, 20)},
      {"negative left and top", CRect(-5, -5, 20, 20), TRUE, CRect(0, 0, 20, 20)},
      {"negative right is the bounds' right, then clipped", CRect(10, 10, -1, 20), TRUE, CRect(10, 10, 100, 20)},
      {"negative bottom is 0", CRect(10, 10, 20, -3), TRUE, CRect(10, 10, 20, 0)},
  };
  for (const auto& c : cases) {
    // The call edits its argument, so each row is copied first.
    CRect r = c.r;
    EXPECT_EQ(lFieldWithinBounds(kLabel, &r), c.result) << c.what;
    EXPECT_EQ(r, c.after) << c.what;
  }
}

TEST(RectHelpers, ClipAndSwapForLines)
{
  CRect r(-10, 5, 500, 60);
  // Each edge is limited on its own: -10 rises to 0, 500 drops to 100, 60 drops to 50, and 5
  // stays.
  lClipToRect(kLabel, &r);
  EXPECT_EQ(r, CRect(0, 5, 100, 50));
  // Null is accepted; returning without a crash is the whole check.
  lClipToRect(kLabel, nullptr);

  // TRUE swaps top and bottom only, so the line runs from 1,4 up to 3,2. The result is returned,
  // not written back.
  EXPECT_EQ(NormaliseForLines(CRect(1, 2, 3, 4), TRUE), CRect(1, 4, 3, 2));
  EXPECT_EQ(NormaliseForLines(CRect(1, 2, 3, 4), FALSE), CRect(1, 2, 3, 4));
}
