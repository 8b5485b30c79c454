// How the label view lines up, sizes and nudges drawing objects. Positions
// are in label units with y up: left is the left edge, top the lower edge
// and bottom the upper edge of a field, as the objects keep them.
#pragma once
#include "platform/types/Rect.h"

#include <vector>

namespace labelarrange {

enum class Align { Top, Bottom, Left, Right, SameWidth, SameHeight, SameSize };

// Every rectangle moved or sized as the command says; the extreme value
// starts from 0, so rectangles wholly below 0 line up at 0.
void Apply(Align command, std::vector<CRect>& rects);

enum class Arrow { Left, Right, Up, Down };

// One keyboard step of a rectangle: Shift and Ctrl move single edges
// (Shift tested first), neither moves the whole rectangle; an edge never
// passes the opposite one, the rectangle moves instead.
CRect Nudge(const CRect& rect, Arrow key, bool shift, bool ctrl);

} // namespace labelarrange
