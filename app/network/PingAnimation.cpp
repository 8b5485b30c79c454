/*
 * Draws a line with a red square that a timer moves while the animation runs; each tick advances
 * the marker and asks for a repaint, and painting only reads the state.
 */
#include "app/network/PingAnimation.h"

#include <QPainter>

CPingAnimation::CPingAnimation(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("pingAnimation"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_timer.setInterval(kTickMs);
  connect(&m_timer, &QTimer::timeout, this, &CPingAnimation::OnTimer);
  MeasureEnds();
}

QSize CPingAnimation::sizeHint() const
{
  return {120, 2 * kSquareSize + 4};
}

void CPingAnimation::MeasureEnds()
{
  m_marker.left = kLeftGap;
  // Keeps right from falling below left when the widget is narrower than the gap.
  m_marker.right = qMax(m_marker.left, width() - 1);
}

int CPingAnimation::LineY() const
{
  return height() - kSquareSize / 2 - 2;
}

void CPingAnimation::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  MeasureEnds();
}

void CPingAnimation::Start()
{
  MeasureEnds();
  m_marker.Start();
  m_running = true;
  m_timer.start();
  update();
}

void CPingAnimation::Stop()
{
  m_timer.stop();
  m_running = false;
  update();
}

void CPingAnimation::OnTimer()
{
  // At width 120 the ends are 5 and 119: from 105 the step reaches 125, so the square turns at
  // 114.
  m_marker.Advance();
  update();
}

void CPingAnimation::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const int y = LineY();
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawLine(m_marker.left, y, m_marker.right, y);
  if (m_running)
    painter.fillRect(m_marker.position - kSquareSize / 2, y - kSquareSize / 2, kSquareSize, kSquareSize, Qt::red);
}
