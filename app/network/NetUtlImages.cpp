#include "app/network/NetUtlImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

void DrawInfo(QPainter& p)
{
  p.setBrush(QColor(40, 90, 200));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(7, 7, 2, 5));
  p.drawRect(QRectF(7, 4, 2, 2));
}

void DrawHeading(QPainter& p)
{
  // An arrow towards the host.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 30));
  QPainterPath arrow;
  arrow.moveTo(2, 6);
  arrow.lineTo(9, 6);
  arrow.lineTo(9, 3);
  arrow.lineTo(14, 8);
  arrow.lineTo(9, 13);
  arrow.lineTo(9, 10);
  arrow.lineTo(2, 10);
  arrow.closeSubpath();
  p.drawPath(arrow);
}

void DrawReply(QPainter& p)
{
  p.setPen(QPen(QColor(20, 150, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

void DrawTimeout(QPainter& p)
{
  p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(12, 12));
  p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

using Drawer = void (*)(QPainter&);
constexpr Drawer kDrawers[kNetUtlImageCount] = {DrawInfo, DrawHeading, DrawReply, DrawTimeout, nullptr};

} // namespace

QIcon NetUtlStatusIcon(int image)
{
  if (image < 0 || image >= kNetUtlImageCount)
    image = kNetUtlImageInfo;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  if (const Drawer draw = kDrawers[image]) {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
  }
  return QIcon(pixmap);
}
