// Where the label and receipt windows put their scroll bars and sizing grip
// for an inner size W × H: the bitmap is 448 pixels wide and taller than most
// windows, so a vertical bar runs along the right edge, a horizontal one along
// the bottom when the window is narrower than the bitmap, and the grip sits in
// the square between them. Pure; the windows apply the result.
#pragma once

#include <QRect>

#include <optional>

struct ScrollBarPlacement
{
  bool visible = false;
  QRect geometry;
  int maximum = 0;
  std::optional<int> largeChange; // unset: the bar keeps its own
};

struct PrinterFormLayout
{
  ScrollBarPlacement vertical;
  ScrollBarPlacement horizontal;
  bool gripVisible = false;
  QRect grip;
  std::optional<int> yOffset; // set when the whole label is in view
};

namespace printerform {

// The receipt roll's window: the vertical bar always, over the roll's rows.
// largeChange is the vertical bar's current large change, which the rule
// shortens when the horizontal bar takes room.
PrinterFormLayout receiptLayout(int width, int height, int barWidth, int barHeight, int largeChange);

// The label window: the vertical bar only while the label (labelRows rows,
// at the bottom of the bitmap) is taller than the window.
PrinterFormLayout labelLayout(int width, int height, int labelRows, int barWidth, int barHeight, int largeChange);

} // namespace printerform
