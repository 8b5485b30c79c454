/*
 * Shows a short text in a frameless tool-tip window next to an owner widget, without activating
 * it. ShowInfo sizes and places the window and starts a repeating timer; OnTick moves it back
 * beside the owner on each tick until the count runs out and HideInfo stops the timer.
 */
#include "controls/widgets/InfoWnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include <algorithm>

CInfoWnd::CInfoWnd(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_owner(owner)
{
  setObjectName(QStringLiteral("InfoWnd"));
  // Named as the program that shows it.
  setWindowTitle(QCoreApplication::applicationName());
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  m_timer.setInterval(100);
  connect(&m_timer, &QTimer::timeout, this, &CInfoWnd::OnTick);
}

bool CInfoWnd::Create(QWidget* parent)
{
  if (parent && parentWidget() != parent->window())
    setParent(parent->window(), windowFlags());
  return true;
}

QPoint CInfoWnd::PlaceBeside(const QRect& owner, const QSize& size, int code, int hGap, int vGap, int screenWidth)
{
  int x = owner.left();
  // Right wins when both side bits are set. QRect::right() is the last column inside, hence the +
  // 1: an owner at left 100, width 50 and gap 2 gives 152, then 149 after the shift below.
  if (code & kRight)
    x = owner.right() + 1 + hGap;
  else if (code & kLeft)
    x = owner.left() - size.width() - hGap;
  int y = (code & kBelow) ? owner.bottom() + 1 + vGap : owner.top() - size.height() - vGap;
  x -= 3;
  y -= 1;
  x = std::min(x, screenWidth - 16 - size.width());
  // Applied last, so the left edge wins for a popup wider than the screen: 1100 on 1024 gives -92,
  // then 8.
  x = std::max(x, 8);
  return {x, y};
}

void CInfoWnd::ShowInfo(const QString& text)
{
  // A text already showing is not replaced; callers that want the new one call HideInfo first.
  if (isVisible() || !QApplication::focusWidget())
    return;
  m_ticks = 0;
  m_text = QLatin1Char(' ') + text + QLatin1Char(' ');
  const QFontMetrics metrics(m_owner ? m_owner->font() : font());
  const QRect bounds = metrics.boundingRect(m_text);
  resize(bounds.width() + 2 + 2, metrics.height() + metrics.descent() + 2);
  Reposition();
  show();
  raise();
  m_timer.start();
}

void CInfoWnd::HideInfo()
{
  m_timer.stop();
  hide();
}

void CInfoWnd::Reposition()
{
  if (!m_owner)
    return;
  const QRect owner(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size());
  const QScreen* screen = m_owner->screen();
  const int screenWidth = screen ? screen->geometry().width() : 1024;
  move(PlaceBeside(owner, size(), m_placement, m_hGap, m_vGap, screenWidth));
}

void CInfoWnd::OnTick()
{
  if (++m_ticks >= kTicksShown) {
    HideInfo();
    return;
  }
  if (isVisible())
    Reposition();
}

void CInfoWnd::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setFont(m_owner ? m_owner->font() : font());
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::TextWordWrap, m_text);
}
