/*
 * Cuts bitmap strips into equal cells and keeps them as pixmaps to be drawn by index. Create must
 * have succeeded before either Add takes anything; both overloads append to one list, so indexes
 * follow the order of adding until Create empties it again.
 */
#include "controls/widgets/ImageList.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

bool CImageList::Create(int width, int height)
{
  if (width < 1 || height < 1)
    return false;
  m_width = width;
  m_height = height;
  m_images.clear();
  return true;
}

int CImageList::Add(const QImage& strip, COLORREF mask)
{
  if (m_width < 1 || strip.isNull() || strip.height() < m_height)
    return -1;
  const QColor maskColour(TzGetRValue(mask), TzGetGValue(mask), TzGetBValue(mask));
  const int first = GetImageCount();
  // With 16-wide cells a strip of 50 gives x = 0, 16 and 32; a cell at 48 would end at 64, past
  // the edge.
  for (int x = 0; x + m_width <= strip.width(); x += m_width) {
    QImage image = strip.copy(x, 0, m_width, m_height).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = maskColour.rgb();
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int i = 0; i < image.width(); ++i) {
        // The key is opaque, so alpha is forced on before comparing and the pixel's own alpha does
        // not matter.
        if ((line[i] | 0xFF000000u) == key)
          line[i] = 0;
      }
    }
    m_images.push_back(QPixmap::fromImage(image));
  }
  return GetImageCount() > first ? first : -1;
}

int CImageList::Add(const QPixmap& image)
{
  if (m_width < 1 || image.isNull())
    return -1;
  // Scaling keeps the proportions: 32x16 in a 16x16 list is stored as 16x8, smaller than the cell.
  m_images.push_back(image.size() == QSize(m_width, m_height)
                         ? image
                         : image.scaled(m_width, m_height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return GetImageCount() - 1;
}

QPixmap CImageList::GetImage(int index) const
{
  if (index < 0 || index >= GetImageCount())
    return {};
  return m_images[static_cast<size_t>(index)];
}

bool CImageList::Draw(QPainter& painter, int index, const QPoint& pos) const
{
  if (index < 0 || index >= GetImageCount())
    return false;
  painter.drawPixmap(pos, m_images[static_cast<size_t>(index)]);
  return true;
}

QImage LoadBitmapResource(UINT id)
{
  return QImage(QStringLiteral(":/bitmaps/%1.png").arg(id));
}
