// What the display picture shows of the scale's display bitmap. The scale
// draws into a wider bitmap than its panel: a small panel (64 rows) shows
// columns 128 to 319, doubled to 384 × 128; a large panel (128 rows) shows
// columns 64 to 383 as they are, 320 × 128. Pure.
#pragma once

#include <QImage>
#include <QRect>

namespace displaypicture {

constexpr int kTouchColumns = 8;
constexpr int kTouchRows = 8;
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 16;

// The part of the display bitmap the panel shows, by the bitmap's rows.
QRect shownArea(const QImage& displayBitmap);
// The picture: 0 bits white, 1 bits black. Null for a null bitmap.
QImage render(const QImage& displayBitmap);

// The touched cell of the 8 × 8 grid over 320 × 128 pixels; false outside it
// (the small panel's picture is wider than the grid).
bool touchedCell(int x, int y, int& row, int& column);

} // namespace displaypicture
