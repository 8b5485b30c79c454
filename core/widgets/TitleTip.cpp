// The title tip. While it shows it watches the program's input through an
// application event filter, the way a captured mouse and a message hook would,
// so it can hide at the first key, click or move away and pass that input on.
#include "core/widgets/TitleTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <climits>

namespace {

// The system's 3-D edge height: the gap below the control is two of them.
constexpr int kEdgeHeight = 2;
// The tip keeps clear of the screen's last pixels.
constexpr int kScreenMargin = 8;

QString WindowText(const QWidget* control)
{
  for (const char* property : {"text", "currentText"}) {
    const QVariant value = control->property(property);
    if (value.isValid() && value.canConvert<QString>())
      return value.toString();
  }
  return control->windowTitle();
}

CRect ScreenRect(const QWidget* widget)
{
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  return CRect(origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height());
}

bool IsButtonPress(const QEvent* event)
{
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
    return false;
  const auto button = static_cast<const QMouseEvent*>(event)->button();
  return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

} // namespace

CTitleTip::CTitleTip() : m_nEdge(kEdgeHeight)
{
  setObjectName(QString::fromLatin1(kClassName));
}

CTitleTip::~CTitleTip()
{
  StopWatching();
}

BOOL CTitleTip::Create(QWidget* parent)
{
  if (!parent)
    return FALSE;
  m_pParentWnd = parent;
  // A tool-tip window: on top, never activated, no frame of the system's.
  setParent(parent, Qt::ToolTip | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  setAutoFillBackground(false);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    if (!window && isVisible())
      Hide();
  });
  hide();
  return TRUE;
}

void CTitleTip::Show(QWidget* control, QPoint point, int offset, int maxChars, const CRect* hoverRect,
                     const QFont* font)
{
  QWidget* parent = m_pParentWnd;
  if (!control || !parent || isVisible())
    return;
  const CRect controlOnScreen = ScreenRect(control);
  if (controlOnScreen.Width() <= 0 || controlOnScreen.Height() <= 0)
    return;
  const QPoint parentOrigin = parent->mapToGlobal(QPoint(0, 0));
  const CRect controlInParent(controlOnScreen.left - parentOrigin.x(), controlOnScreen.top - parentOrigin.y(),
                              controlOnScreen.right - parentOrigin.x(), controlOnScreen.bottom - parentOrigin.y());
  if (!controlInParent.PtInRect(point.x(), point.y()))
    return;

  // Kept on the screen rather than in the tip's coordinates, which change as
  // the tip moves.
  const CRect hover = hoverRect ? *hoverRect : controlInParent;
  m_rectHover = CRect(hover.left + parentOrigin.x(), hover.top + parentOrigin.y(), hover.right + 1 + parentOrigin.x(),
                      hover.bottom + 1 + parentOrigin.y());

  if (!QGuiApplication::focusWindow())
    return;

  m_strText = QLatin1Char(' ') + WindowText(control) + QLatin1Char(' ');
  m_font = font ? *font : parent->font();
  const QFontMetrics metrics(m_font);
  const int textWidth = metrics.horizontalAdvance(m_strText);

  CRect tip;
  tip.left = controlOnScreen.left + offset - 1;
  tip.top = controlOnScreen.bottom + 2 * m_nEdge;
  tip.right = tip.left + textWidth + offset;
  tip.bottom = tip.top + metrics.height();
  // The text fits the control: no tip.
  if (tip.right <= controlOnScreen.right - offset)
    return;

  if (maxChars > 0) {
    const int limit = maxChars * metrics.averageCharWidth();
    if (limit < offset + textWidth)
      tip.right = tip.left + limit;
  }

  QScreen* screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
  const QRect screenArea = screen ? screen->geometry() : QRect(0, 0, 640, 480);
  const int leftLimit = parentOrigin.x();
  const int rightLimit = screenArea.x() + screenArea.width() - kScreenMargin;
  const int bottomLimit = screenArea.y() + screenArea.height() - kScreenMargin;
  bool wrap = false;

  if (tip.right > rightLimit) {
    const int shift = std::max(0, std::min(tip.right - rightLimit, tip.left - leftLimit));
    tip.left -= shift;
    tip.right -= shift;
    if (tip.right > rightLimit) {
      tip.right = rightLimit;
      wrap = true;
    }
  }
  if (tip.left < leftLimit) {
    const int shift = std::max(0, std::min(leftLimit - tip.left, rightLimit - tip.right));
    tip.left += shift;
    tip.right += shift;
    if (tip.left < leftLimit) {
      tip.left = leftLimit;
      wrap = true;
    }
  }
  const int height = wrap ? metrics
                                .boundingRect(QRect(0, 0, std::max(1, tip.Width()), INT_MAX / 2),
                                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_strText)
                                .height()
                          : metrics.height();
  tip.bottom = std::min(tip.top + height, bottomLimit);
  m_rectTip = tip;

  const QRect window(tip.left - 3, tip.top - 1, tip.Width() + 3, std::max(1, tip.Height()));
  m_rectText = CRect(tip.left - window.x(), tip.top - window.y(), tip.right - window.x(), tip.bottom - window.y());
  setGeometry(window);
  show(); // a tool-tip window stays above the others
  update();
  if (!m_watching) {
    qApp->installEventFilter(this);
    m_watching = true;
  }
}

void CTitleTip::Hide()
{
  if (isVisible())
    hide();
  if (!m_clickTarget)
    StopWatching();
}

void CTitleTip::StopWatching()
{
  if (m_watching) {
    qApp->removeEventFilter(this);
    m_watching = false;
  }
}

QWidget* CTitleTip::WindowBeneath(const QPoint& global) const
{
  QWidget* beneath = QApplication::widgetAt(global);
  if (!beneath || beneath == this || isAncestorOf(beneath))
    return m_pParentWnd;
  return beneath;
}

bool CTitleTip::eventFilter(QObject* watched, QEvent* event)
{
  // Whatever happens while no window of the program has the focus ends the
  // tip (a focused window that is destroyed goes without a signal).
  if (isVisible() && !QGuiApplication::focusWindow()) {
    Hide();
    return false;
  }
  if (!watched->isWidgetType())
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  const bool onTip = widget == this;

  // The release of a click that began on the tip follows its press.
  if (event->type() == QEvent::MouseButtonRelease && m_clickTarget && onTip) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    QWidget* target = m_clickTarget;
    m_clickTarget = nullptr;
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, target->mapFromGlobal(global),
                                                        global, mouse->button(), mouse->buttons(),
                                                        mouse->modifiers()));
    StopWatching();
    return true;
  }
  if (!isVisible())
    return false;

  switch (event->type()) {
  case QEvent::MouseMove: {
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (m_rectHover.PtInRect(global.x(), global.y()))
      return false;
    Hide();
    if (!onTip)
      return false; // already on its way to the window beneath
    QWidget* target = WindowBeneath(global);
    if (!target)
      return true;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QMouseEvent moved(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, mouse->buttons(),
                      mouse->modifiers());
    QCoreApplication::sendEvent(target, &moved);
    return true;
  }
  case QEvent::KeyPress: {
    const auto* key = static_cast<QKeyEvent*>(event);
    Hide();
    if (m_pParentWnd)
      QCoreApplication::postEvent(m_pParentWnd, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers(),
                                                              key->text(), key->isAutoRepeat(),
                                                              static_cast<quint16>(key->count())));
    return true;
  }
  default:
    break;
  }

  if (IsButtonPress(event)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    if (!onTip) {
      Hide(); // the click goes on to where it was aimed
      return false;
    }
    hide(); // first, so the window beneath is found
    QWidget* target = WindowBeneath(global);
    if (target) {
      m_clickTarget = target;
      QCoreApplication::postEvent(target, new QMouseEvent(event->type(), target->mapFromGlobal(global), global,
                                                          mouse->button(), mouse->buttons(), mouse->modifiers()));
    }
    Hide();
    return true;
  }
  return false;
}

void CTitleTip::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(m_font);
  const QRect text(m_rectText.left, m_rectText.top, m_rectText.Width(), m_rectText.Height());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_strText);
}
