#include "app/designers/label/LabelArrange.h"

#include <algorithm>

namespace labelarrange {
namespace {

// The upper and lower edges of a position whose y grows upward.
LONG YTop(const CRect& r) { return r.bottom; }
LONG YBottom(const CRect& r) { return r.top; }

CRect Offset(CRect r, LONG dx, LONG dy)
{
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

template <typename Value>
LONG Largest(const std::vector<CRect>& rects, Value value)
{
  LONG largest = 0;
  for (const CRect& r : rects)
    largest = std::max(largest, value(r));
  return largest;
}

void SameHeight(std::vector<CRect>& rects)
{
  const LONG height = Largest(rects, [](const CRect& r) { return YTop(r) - YBottom(r); });
  for (CRect& r : rects)
    r.bottom = r.top + height;
}

void SameWidth(std::vector<CRect>& rects)
{
  const LONG width = Largest(rects, [](const CRect& r) { return r.right - r.left; });
  for (CRect& r : rects)
    r.right = r.left + width;
}

} // namespace

void Apply(Align command, std::vector<CRect>& rects)
{
  switch (command) {
  case Align::Top: {
    const LONG top = Largest(rects, YTop);
    for (CRect& r : rects)
      r = Offset(r, 0, top - YTop(r));
    break;
  }
  case Align::Bottom: {
    const LONG bottom = Largest(rects, YBottom);
    for (CRect& r : rects)
      r = Offset(r, 0, bottom - YBottom(r));
    break;
  }
  case Align::Left: {
    const LONG left = Largest(rects, [](const CRect& r) { return r.left; });
    for (CRect& r : rects)
      r = Offset(r, left - r.left, 0);
    break;
  }
  case Align::Right: {
    const LONG right = Largest(rects, [](const CRect& r) { return r.right; });
    for (CRect& r : rects)
      r = Offset(r, right - r.right, 0);
    break;
  }
  case Align::SameWidth: SameWidth(rects); break;
  case Align::SameHeight: SameHeight(rects); break;
  case Align::SameSize:
    SameHeight(rects);
    SameWidth(rects);
    break;
  }
}

CRect Nudge(const CRect& rect, Arrow key, bool shift, bool ctrl)
{
  CRect r = rect;
  switch (key) {
  case Arrow::Left:
    if (shift)
      --r.left;
    else if (ctrl && r.right > r.left + 1)
      --r.right;
    else
      r = Offset(r, -1, 0);
    break;
  case Arrow::Right:
    if (shift && r.left < r.right - 1)
      ++r.left;
    else if (ctrl)
      ++r.right;
    else
      r = Offset(r, 1, 0);
    break;
  case Arrow::Up:
    if (shift)
      ++r.bottom;
    else if (ctrl && YBottom(r) < YTop(r) - 1)
      ++r.top;
    else
      r = Offset(r, 0, 1);
    break;
  case Arrow::Down:
    if (shift && YTop(r) > YBottom(r) + 1)
      --r.bottom;
    else if (ctrl)
      --r.top;
    else
      r = Offset(r, 0, -1);
    break;
  }
  return r;
}

} // namespace labelarrange
