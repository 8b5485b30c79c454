/*
 * Checks and adjusts rectangles in place, judging their position by the top-left and bottom-right
 * corners alone. The tests accept a null rectangle and answer no.
 */
#include "core/print/RectHelpers.h"

#include <algorithm>

namespace {

constexpr LONG kMinimumSide = 8;

bool TopLeftInside(const CRect& bounds, const CRect& r) { return bounds.PtInRect(r.left, r.top); }
bool BottomRightInside(const CRect& bounds, const CRect& r) { return bounds.PtInRect(r.right, r.bottom); }

} // namespace

// Without an overlap the result is inverted: sides 120 to 150 clipped to 0 to 100 become left 120,
// right 100.
void lClipToRect(const CRect& bounds, CRect* r)
{
  if (!r)
    return;
  r->left = std::max(r->left, bounds.left);
  r->top = std::max(r->top, bounds.top);
  r->right = std::min(r->right, bounds.right);
  r->bottom = std::min(r->bottom, bounds.bottom);
}

CRect NormaliseForLines(const CRect& r, BOOL swap)
{
  CRect copy = r;
  if (swap)
    std::swap(copy.top, copy.bottom);
  return copy;
}

BYTE lIsRectWithin(const CRect& bounds, const CRect* r)
{
  return r && TopLeftInside(bounds, *r) && BottomRightInside(bounds, *r) ? 1 : 0;
}

BYTE lIsRectOutside(const CRect& bounds, const CRect* r)
{
  return r && !TopLeftInside(bounds, *r) && !BottomRightInside(bounds, *r) ? 1 : 0;
}

BOOL lFieldWithinBounds(const CRect& bounds, CRect* r)
{
  if (!r)
    return FALSE;
  if (r->left < 0)
    r->left = bounds.left;
  if (r->right < 0)
    r->right = bounds.right;
  if (r->top < 0)
    r->top = 0;
  if (r->bottom < 0)
    r->bottom = 0;
  if (lIsRectWithin(bounds, r))
    return TRUE;
  if (lIsRectOutside(bounds, r))
    return FALSE;
  // Exactly one of the two corners is inside at this point.
  lClipToRect(bounds, r);
  return TRUE;
}

BOOL RectWithinMin(BYTE fieldKind, CRect* r)
{
  if (!r)
    return FALSE;
  // Has to come first, since a field drawn backwards would have a negative width or height and
  // fail every test below.
  r->NormalizeRect();
  const LONG width = r->Width();
  const LONG height = r->Height();
  switch (fieldKind) {
  case 26: // any length in either direction
    // A line of 0 by 5 passes here but fails as kind 27, which takes 0 by 8.
    return width > 0 || height > 0;
  case 27:
    return width >= kMinimumSide || height >= kMinimumSide;
  default:
    return width >= kMinimumSide && height >= kMinimumSide;
  }
}
