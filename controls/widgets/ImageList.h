// A row of equal-sized images cut from one bitmap strip, the mask colour made
// transparent: the icons of toolbars and of the folder bar's items.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QPixmap>

#include <vector>

class QImage;
class QPainter;
class QPoint;

class TZ418L1_EXPORT CImageList {
public:
  CImageList() = default;
  // Starts an empty list of width x height images; false for a size below 1.
  bool Create(int width, int height);
  // Appends the strip's images, left to right (a partial image at the right
  // end is dropped); pixels of the mask colour become transparent. Returns the
  // index of the first one added, -1 when the strip holds none.
  int Add(const QImage& strip, COLORREF mask);
  int Add(const QPixmap& image);

  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Null for an index outside the list.
  QPixmap GetImage(int index) const;
  // Draws image index with its top left at pos; false (nothing drawn) for an
  // index outside the list.
  bool Draw(QPainter& painter, int index, const QPoint& pos) const;

private:
  int m_width = 0;
  int m_height = 0;
  std::vector<QPixmap> m_images;
};

// The bitmap resource of the given number: ":/bitmaps/<id>.png" of the
// program's Qt resources; a null image when there is none.
TZ418L1_EXPORT QImage LoadBitmapResource(UINT id);
