/*
 * Draws two folders and a sheet of paper that flies in an arc from the left one to the right one.
 * play() rewinds the frame and starts the timer, each timeout lets advance() step the frame and
 * ask for a repaint, and paintEvent() works out the whole picture from the frame and from whether
 * the timer runs. No separate playing flag is kept, so stopping the timer is also what closes the
 * folders and removes the paper.
 */
#include "servicetool/maintenance/FileCopyAnimation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kFolderBack(0xd9, 0xa4, 0x41);
const QColor kFolderFront(0xf2, 0xc2, 0x5c);
const QColor kOutline(0x5a, 0x44, 0x1a);
const QColor kPaper(Qt::white);
const QColor kPaperLine(0x7a, 0x8a, 0xa8);
const QColor kTrail(0xb8, 0xc4, 0xd6);

// The fixed offsets suit the 46 by 34 box that paintEvent passes: the tab is then 18.4 wide, and
// an open front leans 5.52 to the right, past the box.
void drawFolder(QPainter& painter, const QRectF& box, bool open)
{
  const qreal tab = box.width() * 0.4;
  QPainterPath back;
  back.moveTo(box.left(), box.top() + 6);
  back.lineTo(box.left() + 4, box.top());
  back.lineTo(box.left() + tab, box.top());
  back.lineTo(box.left() + tab + 4, box.top() + 6);
  back.lineTo(box.right(), box.top() + 6);
  back.lineTo(box.right(), box.bottom());
  back.lineTo(box.left(), box.bottom());
  back.closeSubpath();
  painter.setPen(QPen(kOutline, 1.2));
  painter.setBrush(kFolderBack);
  painter.drawPath(back);

  // An open folder leans its front forward.
  const qreal lean = open ? box.width() * 0.12 : 0;
  QPolygonF front;
  front << QPointF(box.left() + lean, box.top() + 12) << QPointF(box.right() + lean, box.top() + 12)
        << QPointF(box.right(), box.bottom()) << QPointF(box.left(), box.bottom());
  painter.setBrush(kFolderFront);
  painter.drawPolygon(front);
}

// Draws around the origin after moving and turning the painter, so the sheet tilts about its own
// middle; the restore keeps that transform from the caller.
void drawPaper(QPainter& painter, const QPointF& centre, qreal tilt)
{
  painter.save();
  painter.translate(centre);
  painter.rotate(tilt);
  const QRectF sheet(-9, -12, 18, 24);
  QPainterPath path;
  path.moveTo(sheet.topLeft());
  path.lineTo(sheet.right() - 5, sheet.top());
  path.lineTo(sheet.right(), sheet.top() + 5);
  path.lineTo(sheet.bottomRight());
  path.lineTo(sheet.bottomLeft());
  path.closeSubpath();
  painter.setPen(QPen(kOutline, 1));
  painter.setBrush(kPaper);
  painter.drawPath(path);
  painter.setPen(QPen(kPaperLine, 1));
  // With the 24-high sheet this gives four text lines, at y = -5, -1, 3 and 7.
  for (qreal y = sheet.top() + 7; y < sheet.bottom() - 2; y += 4)
    painter.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
  painter.restore();
}

} // namespace

FileCopyAnimation::FileCopyAnimation(QWidget* parent)
  : QWidget(parent)
{
  setObjectName(QStringLiteral("Anim1"));
  setMinimumSize(sizeHint());
  m_timer.setInterval(frameMs);
  connect(&m_timer, &QTimer::timeout, this, &FileCopyAnimation::advance);
}

QSize FileCopyAnimation::sizeHint() const { return {272, 64}; }

void FileCopyAnimation::play()
{
  m_frame = 0;
  m_timer.start();
  update();
}

void FileCopyAnimation::stop()
{
  m_timer.stop();
  update();
}

void FileCopyAnimation::advance()
{
  // Runs from 0 to 23 and wraps, so a trip takes 24 * 60 = 1440 ms.
  m_frame = (m_frame + 1) % framesPerTrip;
  update();
}

void FileCopyAnimation::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal folderWidth = 46;
  const qreal folderHeight = 34;
  const qreal bottom = height() - 4;
  const QRectF from(12, bottom - folderHeight, folderWidth, folderHeight);
  const QRectF to(width() - 12 - folderWidth, bottom - folderHeight, folderWidth, folderHeight);
  const qreal startX = from.center().x();
  const qreal endX = to.center().x();
  const qreal lowY = from.top() + 6;
  const qreal highY = 16;
  // Maps 0..1 to a point on a half sine wave. At the 272 by 64 size hint the sheet goes from (35,
  // 32) over (136, 16) to (237, 32).
  auto along = [&](qreal t) {
    return QPointF(startX + (endX - startX) * t, lowY - (lowY - highY) * std::sin(t * M_PI));
  };
  // A faint dotted trail, its ends hidden in the folders, shows which way the file goes.
  if (isPlaying()) {
    painter.setPen(QPen(kTrail, 2, Qt::DotLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath trail(along(0));
    for (int i = 1; i <= 32; ++i)
      trail.lineTo(along(i / 32.0));
    painter.drawPath(trail);
  }
  drawFolder(painter, from, isPlaying());
  drawFolder(painter, to, isPlaying());
  if (!isPlaying())
    return;

  // Dividing by 23, not 24, lets the last frame land on the right folder; the tilt swings from -25
  // to 25 degrees on the way.
  const qreal t = qreal(m_frame) / (framesPerTrip - 1);
  drawPaper(painter, along(t), -25 + 50 * t);
}
