/*
 * Works out where the scroll bars and the grip go, purely from the sizes passed in. Both layout
 * functions place the vertical bar first, then the horizontal one, and last the grip, whose corner
 * is read from the two bars. Nothing is kept between calls.
 */
#include "servicetool/remote/PrinterFormLayout.h"

#include "servicetool/remote/RemoteBitmap.h"

namespace
{
// largeChange: the bar's current large change, kept where the rule sets none.
ScrollBarPlacement verticalBar(int width, int height, int bitmapRows, int barWidth, int barHeight,
                               int largeChange)
{
  ScrollBarPlacement bar;
  bar.visible = true;
  bar.geometry = QRect(width - barWidth, 0, barWidth, height);
  bar.maximum = bitmapRows - height;
  if (bar.maximum > 0)
    largeChange = height;
  if (width < remotebitmap::kWidth)
  {
    // The horizontal bar hides barHeight rows, so the range grows by what the page loses. For 2700
    // rows, height 700 and a 17-pixel bar, maximum goes from 2000 to 2017 and largeChange from 700
    // to 683, which still add up to 2700.
    bar.geometry.setHeight(height - barHeight);
    bar.maximum += barHeight;
    if (bar.maximum > 0)
      largeChange -= barHeight;
  }
  bar.largeChange = largeChange;
  return bar;
}

// Along the bottom while the window is narrower than the bitmap; shortened by
// the vertical bar's width when that bar is shown.
ScrollBarPlacement horizontalBar(int width, int height, bool besideVertical, int barWidth, int barHeight)
{
  ScrollBarPlacement bar;
  if (width >= remotebitmap::kWidth)
    return bar;
  bar.visible = true;
  bar.geometry = QRect(0, height - barHeight, width, barHeight);
  bar.maximum = remotebitmap::kWidth - width;
  bar.largeChange = width;
  if (besideVertical)
  {
    bar.geometry.setWidth(width - barWidth);
    bar.maximum += barWidth;
    bar.largeChange = width - barWidth;
  }
  return bar;
}

// Reads both bars' geometry, so it must run after they are placed, and shown may be true only when
// both are visible.
void placeGrip(PrinterFormLayout& layout, bool shown, int barWidth, int barHeight)
{
  layout.gripVisible = shown;
  if (shown)
    layout.grip = QRect(layout.vertical.geometry.left(), layout.horizontal.geometry.top(), barWidth, barHeight);
}
} // namespace

namespace printerform {

PrinterFormLayout receiptLayout(int width, int height, int barWidth, int barHeight, int largeChange)
{
  PrinterFormLayout layout;
  layout.vertical = verticalBar(width, height, remotebitmap::kReceiptRows, barWidth, barHeight, largeChange);
  layout.horizontal = horizontalBar(width, height, true, barWidth, barHeight);
  placeGrip(layout, width < remotebitmap::kWidth, barWidth, barHeight);
  return layout;
}

PrinterFormLayout labelLayout(int width, int height, int labelRows, int barWidth, int barHeight, int largeChange)
{
  PrinterFormLayout layout;
  // A label that fits needs no vertical bar; the offset then pins the view to the bitmap's end. At
  // height 600 it is 1165 - 600 = 565, showing rows 565 to 1164.
  const bool tall = height < labelRows;
  if (tall)
    layout.vertical = verticalBar(width, height, remotebitmap::kLabelRows, barWidth, barHeight, largeChange);
  else
    layout.yOffset = remotebitmap::kLabelRows - height;
  layout.horizontal = horizontalBar(width, height, tall, barWidth, barHeight);
  placeGrip(layout, tall && width < remotebitmap::kWidth, barWidth, barHeight);
  return layout;
}

} // namespace printerform
