// A rectangle as the system's label code works with it: four edges, with the
// right and bottom edges outside the rectangle.
#pragma once
#include "platform/types/WinTypes.h"

#include <utility>

struct CRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;

  constexpr CRect() = default;
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : left(l), top(t), right(r), bottom(b) {}

  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  // Left and top inclusive, right and bottom exclusive; nothing is inside an
  // empty or inverted rectangle.
  constexpr bool PtInRect(LONG x, LONG y) const { return x >= left && x < right && y >= top && y < bottom; }
  // Left not right of right, top not below bottom.
  constexpr void NormalizeRect()
  {
    if (left > right)
      std::swap(left, right);
    if (top > bottom)
      std::swap(top, bottom);
  }
  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};
