/*
 * Checks the scroll bar arithmetic of the receipt and label windows: which bars show, where they
 * lie, how far they run and when the corner grip appears. Each test passes a window size and bar
 * sizes of 17 to a layout function and compares the returned struct, so no window is needed.
 */
#include "servicetool/remote/PrinterFormLayout.h"

#include <gtest/gtest.h>

TEST(PrinterFormLayout, ReceiptWindowWiderThanTheRoll)
{
  const PrinterFormLayout l = printerform::receiptLayout(500, 400, 17, 17, 1);
  EXPECT_TRUE(l.vertical.visible);
  EXPECT_EQ(l.vertical.geometry, QRect(483, 0, 17, 400));
  EXPECT_EQ(l.vertical.maximum, 2300);
  EXPECT_EQ(l.vertical.largeChange, 400);
  EXPECT_FALSE(l.horizontal.visible);
  EXPECT_FALSE(l.gripVisible);
}

TEST(PrinterFormLayout, ReceiptWindowNarrowerThanTheRollShowsBothBarsAndGrip)
{
  // Each bar shortens the other by 17: the vertical one is 400 - 17 = 383 high, and its maximum
  // grows by the same 17, from 2300 to 2317. The horizontal maximum of 165 plus the visible 283
  // gives 448, the width to be covered.
  const PrinterFormLayout l = printerform::receiptLayout(300, 400, 17, 17, 1);
  EXPECT_EQ(l.vertical.geometry, QRect(283, 0, 17, 383));
  EXPECT_EQ(l.vertical.maximum, 2317);
  EXPECT_EQ(l.vertical.largeChange, 383);
  EXPECT_TRUE(l.horizontal.visible);
  EXPECT_EQ(l.horizontal.geometry, QRect(0, 383, 283, 17));
  EXPECT_EQ(l.horizontal.maximum, 165);
  EXPECT_EQ(l.horizontal.largeChange, 283);
  EXPECT_TRUE(l.gripVisible);
  EXPECT_EQ(l.grip.topLeft(), QPoint(283, 383));
}

TEST(PrinterFormLayout, LabelWindowBarsFollowTheLabelsHeight)
{
  struct Case
  {
    const char* what;
    int width, height, rows;
    bool vertical;
    int maximum;
    bool horizontal;
    int hWidth, hMaximum;
    bool grip;
    std::optional<int> yOffset;
  };
  // A bar that stands alone keeps the full side: 300 wide with a maximum of 148, against 283 and
  // 165 when both show. A label that fits gets a fixed yOffset, while a tall one gets none and has
  // the vertical bar instead.
  const Case cases[] = {
    {"short label in a wide window: all in view", 500, 400, 300, false, 0, false, 0, 0, false, 765},
    {"tall label: the bar runs to the bottom", 500, 400, 600, true, 765, false, 0, 0, false, std::nullopt},
    {"short label, narrow window: the full-width bottom bar", 300, 400, 300, false, 0, true, 300, 148, false, 765},
    {"tall label, narrow window: both bars and the grip", 300, 400, 600, true, 782, true, 283, 165, true,
     std::nullopt},
  };
  for (const Case& c : cases)
  {
    const PrinterFormLayout l = printerform::labelLayout(c.width, c.height, c.rows, 17, 17, 1);
    EXPECT_EQ(l.vertical.visible, c.vertical) << c.what;
    if (c.vertical)
    {
      EXPECT_EQ(l.vertical.maximum, c.maximum) << c.what;
    }
    EXPECT_EQ(l.horizontal.visible, c.horizontal) << c.what;
    if (c.horizontal)
    {
      EXPECT_EQ(l.horizontal.geometry.width(), c.hWidth) << c.what;
      EXPECT_EQ(l.horizontal.maximum, c.hMaximum) << c.what;
    }
    EXPECT_EQ(l.gripVisible, c.grip) << c.what;
    EXPECT_EQ(l.yOffset, c.yOffset) << c.what;
  }
}
