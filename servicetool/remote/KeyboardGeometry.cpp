/*
 * Computes key rectangles from grid positions. The main and fixed keyboards share one grid
 * function and count from 0, while the LK matrix counts from 1 and is laid out in two blocks. A
 * key that does not exist yields an empty rectangle.
 */
#include "servicetool/remote/KeyboardGeometry.h"

namespace KeyboardGeometry {

namespace {

// Design positions of element 0 and the gaps between keys and rows.
constexpr double mainLeft = 60, mainTop = 300, mainWidth = 625, mainHeight = 315;
constexpr double fixedLeft = 90, fixedTop = 300, fixedSide = 555;
constexpr double keyGap = 15, rowGap = 45;

constexpr int mainKeysPerRow = 13;
constexpr int fixedKeysPerRow = 5;
constexpr int fixedFirstCode = 84;

QRectF gridRect(int i, int perRow, double left, double top, double width, double height)
{
  const int row = i / perRow;
  const int column = i % perRow;
  return QRectF(left + column * (width + keyGap), top + row * (height + rowGap), width, height);
}

} // namespace

QRectF mainKeyRect(int i)
{
  if (i < 0 || i >= mainButtonCount || i == removedMainButton)
    return {};
  QRectF rect = gridRect(i, mainKeysPerRow, mainLeft, mainTop, mainWidth, mainHeight);
  // Button 60 runs from 5180 to 6460, across the place of button 61 and up to button 62.
  if (i == wideMainButton)
    rect.setWidth(2 * mainWidth + 30);
  return rect;
}

QRectF fixedKeyRect(int i)
{
  if (i < 0 || i >= fixedButtonCount)
    return {};
  return gridRect(i, fixedKeysPerRow, fixedLeft, fixedTop, fixedSide, fixedSide);
}

bool lkKeyExists(int n)
{
  // Key 80 is two keys wide and covers the place of 81; the right-hand columns begin at row 3 with
  // key 43.
  if (n < 1 || n > lkKeyCount || n == 81)
    return false;
  const int row = (n - 1) / 12;
  const int column = (n - 1) % 12;
  return column < 6 || row >= 3;
}

QRectF lkKeyRect(int n)
{
  if (!lkKeyExists(n))
    return {};
  const int row = (n - 1) / 12;
  const int column = (n - 1) % 12;
  if (column < 6)
    return QRectF(180 + 660 * column, 150 + 310 * row, 615, 285);
  const double width = n == 80 ? 1275 : 615;
  return QRectF(4440 + 660 * (column - 6), 390 + 420 * (row - 3), width, 315);
}

int fixedKeyCode(int i) { return fixedFirstCode + i / fixedKeysPerRow + 8 * (i % fixedKeysPerRow); }

int fixedKeyIndex(int code)
{
  const int offset = code - fixedFirstCode;
  // Tested first, since a negative remainder would pass the upper limits below.
  if (offset < 0)
    return -1;
  const int row = offset % 8;
  const int column = offset / 8;
  // Code 101 is offset 17, so row 1, column 2 and button 7; code 88 gives row 4 and no button.
  if (row > 3 || column > 4)
    return -1;
  return fixedKeysPerRow * row + column;
}

bool isFixedKeyCode(int code) { return fixedKeyIndex(code) >= 0; }

} // namespace KeyboardGeometry
