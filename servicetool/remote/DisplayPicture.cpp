/*
 * Cuts the visible area out of a display bitmap as a 32-bit picture and maps picture points to
 * touch cells.
 */
#include "servicetool/remote/DisplayPicture.h"

#include "servicetool/remote/RemoteBitmap.h"

namespace displaypicture {

QRect shownArea(const QImage& displayBitmap)
{
  if (displayBitmap.height() <= remotebitmap::kSmallDisplayRows)
    return QRect(128, 0, 192, remotebitmap::kSmallDisplayRows);
  return QRect(64, 0, 320, remotebitmap::kLargeDisplayRows);
}

QImage render(const QImage& displayBitmap)
{
  if (displayBitmap.isNull())
    return QImage();
  const bool small = displayBitmap.height() <= remotebitmap::kSmallDisplayRows;
  // A copy of an area beyond the bitmap comes blank (white), never read past.
  QImage area = displayBitmap.copy(shownArea(displayBitmap)).convertToFormat(QImage::Format_RGB32);
  // Fast scaling repeats pixels, so the doubled 192 × 64 area stays pure black and white.
  if (small)
    area = area.scaled(384, 128, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return area;
}

bool touchedCell(int x, int y, int& row, int& column)
{
  // Needed before dividing: -5 / 40 is 0 and would pass as the first cell.
  if (x < 0 || y < 0)
    return false;
  column = x / kCellWidth;
  row = y / kCellHeight;
  return column < kTouchColumns && row < kTouchRows;
}

} // namespace displaypicture
