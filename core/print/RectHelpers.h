// Placement tests for label fields: whether a field lies in the label, and
// the smallest size a field of each kind may have.
#pragma once
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

// Moves each side of r inside bounds.
TZ418L1_EXPORT void lClipToRect(const CRect& bounds, CRect* r);
// A copy of r, with top and bottom exchanged when swap is set.
TZ418L1_EXPORT CRect NormaliseForLines(const CRect& r, BOOL swap);
// 1 when both the top-left and the bottom-right corner of r are inside bounds.
TZ418L1_EXPORT BYTE lIsRectWithin(const CRect& bounds, const CRect* r);
// 1 when neither corner of r is inside bounds.
TZ418L1_EXPORT BYTE lIsRectOutside(const CRect& bounds, const CRect* r);
// Negative sides of r are replaced (left and right by the bounds' sides, top
// and bottom by 0); then 0 when r lies wholly outside, else 1 with r clipped
// to bounds when it was partly outside.
TZ418L1_EXPORT BOOL lFieldWithinBounds(const CRect& bounds, CRect* r);
// Whether a field of the kind is large enough; r is normalised in place.
// Kind 26 needs any length, kind 27 a width or a height of 8, others both.
TZ418L1_EXPORT BOOL RectWithinMin(BYTE fieldKind, CRect* r);
