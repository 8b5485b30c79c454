/*
 * Draws a text label by hand on top of QLabel, which still holds the text, font and frame style.
 * Setters store their value in a member and end in a redraw, and painting then derives the actual
 * colours from those members plus the flash state. One timer drives both kinds of flashing by
 * toggling a phase that the colour getters read. Clicks depend on the SS_NOTIFY bit in the style
 * word, which SetLink sets or clears.
 */
#include "controls/widgets/StaticEx.h"
#include "controls/widgets/LinkTarget.h"
#include "controls/widgets/SystemColors.h"
#include "platform/ddx/DataExchange.h"
#include "platform/messages/AppMessage.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr UINT kWmNotify = 0x004E;
// Upper limit only: a label narrower than 100 pixels gets one band per pixel column.
constexpr int kGradientBands = 100;
constexpr int kMaxFaceName = 31;

// COLORREF keeps red in its lowest byte, the reverse of Qt's packed RGB, so the components are
// taken out one by one: 0x0000FF is red.
QColor ToQColor(COLORREF colour)
{
  return QColor(TzGetRValue(colour), TzGetGValue(colour), TzGetBValue(colour));
}

} // namespace

CStaticEx::CStaticEx(QWidget* parent, DWORD style)
  : QLabel(parent),
    m_style(style),
    m_textColour(TzGetSysColor(TzSysColour::WindowText)),
    m_buttonFace(TzGetSysColor(TzSysColour::ButtonFace)),
    m_font(font())
{
  m_flashTimer.setInterval(FLASH_INTERVAL_MS);
  connect(&m_flashTimer, &QTimer::timeout, this, [this] { OnTimer(FLASH_TIMER); });
}

CStaticEx::~CStaticEx() = default;

void CStaticEx::Redraw()
{
  update();
  // A transparent label shows its parent, which must repaint under it too.
  if (QWidget* parent = parentWidget())
    parent->update(geometry());
}

// Once set, the custom background stays, as no setter empties it again. The high colour is used
// only in Gradient mode.
CStaticEx& CStaticEx::SetBkColor(COLORREF low, COLORREF high, BackFillMode mode)
{
  m_customBack = low;
  m_backHigh = high;
  m_fillMode = mode;
  Redraw();
  return *this;
}

CStaticEx& CStaticEx::SetTextColor(COLORREF colour)
{
  m_textColour = colour;
  Redraw();
  return *this;
}

CStaticEx& CStaticEx::SetText(const QString& text)
{
  setText(text);
  Redraw();
  return *this;
}

CStaticEx& CStaticEx::SetFontBold(BOOL bold)
{
  m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontName(const QString& face, BYTE)
{
  // The character set is Windows' font selection; Qt picks glyphs per character.
  m_font.setFamily(face.left(kMaxFaceName));
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontUnderline(BOOL underline)
{
  m_font.setUnderline(underline != FALSE);
  ApplyFont();
  return *this;
}

CStaticEx& CStaticEx::SetFontItalic(BOOL italic)
{
  m_font.setItalic(italic != FALSE);
  ApplyFont();
  return *this;
}

// A size of zero or less keeps the current size, since Qt accepts only positive point sizes.
CStaticEx& CStaticEx::SetFontSize(int points)
{
  if (points > 0)
    m_font.setPointSize(points);
  ApplyFont();
  return *this;
}

void CStaticEx::ApplyFont()
{
  setFont(m_font);
  Redraw();
}

CStaticEx& CStaticEx::SetSunken(BOOL sunken)
{
  m_sunken = sunken != FALSE;
  ApplyFrame();
  return *this;
}

CStaticEx& CStaticEx::SetBorder(BOOL border)
{
  m_border = border != FALSE;
  ApplyFrame();
  return *this;
}

// Sunken wins when both flags are set, and clearing it brings a set border back. The frame also
// narrows contentsRect, the area that paintEvent fills and writes in.
void CStaticEx::ApplyFrame()
{
  if (m_sunken)
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
  else if (m_border)
    setFrameStyle(QFrame::Box | QFrame::Plain);
  else
    setFrameStyle(QFrame::NoFrame);
  setLineWidth(1);
  Redraw();
}

CStaticEx& CStaticEx::SetTransparent(BOOL transparent)
{
  m_transparent = transparent != FALSE;
  Redraw();
  return *this;
}

// Both modes share one timer and one type, so starting one replaces the other. A stop counts only
// for the running mode: after FlashText(TRUE) and FlashBackground(TRUE), FlashText(FALSE) leaves
// the background flashing.
void CStaticEx::StartFlash(FlashType type, BOOL activate)
{
  if (activate) {
    m_flashType = type;
    m_flashTimer.start();
  } else if (m_flashType == type) {
    m_flashType = FlashNone;
    m_flashTimer.stop();
  }
  // Starting or stopping always shows the label as normal first.
  m_flashPhase = true;
  Redraw();
}

CStaticEx& CStaticEx::FlashText(BOOL activate)
{
  StartFlash(FlashTextMode, activate);
  return *this;
}

CStaticEx& CStaticEx::FlashBackground(BOOL activate)
{
  StartFlash(FlashBackgroundMode, activate);
  return *this;
}

void CStaticEx::OnTimer(int id)
{
  if (id != FLASH_TIMER || m_flashType == FlashNone)
    return;
  m_flashPhase = !m_flashPhase;
  Redraw();
}

CStaticEx& CStaticEx::SetLink(BOOL link, BOOL notifyParent)
{
  m_link = link != FALSE;
  m_notifyParent = notifyParent != FALSE;
  // The click handlers test this style bit and not m_link, so both have to change together.
  ModifyStyle(m_link ? 0 : SS_NOTIFY, m_link ? SS_NOTIFY : 0);
  ApplyCursor();
  Redraw();
  return *this;
}

CStaticEx& CStaticEx::SetLinkCursor(const QCursor& cursor)
{
  m_linkCursor = cursor;
  ApplyCursor();
  return *this;
}

void CStaticEx::ApplyCursor()
{
  // Needs both a cursor and the link state, so SetLink and SetLinkCursor may be called in either
  // order. Without them the label shows the cursor inherited from its parent.
  if (m_linkCursor && m_link)
    setCursor(*m_linkCursor);
  else
    unsetCursor();
}

CStaticEx& CStaticEx::SetFont3D(BOOL set3D, Type3D type)
{
  m_3D = set3D != FALSE;
  m_type3D = type;
  Redraw();
  return *this;
}

CStaticEx& CStaticEx::SetRotationAngle(UINT angle, BOOL rotate)
{
  // Whole turns are dropped, so 450 is stored as 90.
  m_angle = angle % 360;
  m_rotate = rotate != FALSE;
  Redraw();
  return *this;
}

CStaticEx& CStaticEx::SetText3DHiliteColor(COLORREF colour)
{
  m_hiliteColour = colour;
  Redraw();
  return *this;
}

void CStaticEx::ModifyStyle(DWORD remove, DWORD add)
{
  m_style = (m_style & ~remove) | add;
  Redraw();
}

int CStaticEx::GetDlgCtrlID() const
{
  // Building the name for control 0 and cutting off its digit leaves the bare prefix, so the
  // naming scheme stays in one place. "IDC_12" gives 12, while a tail that is not a number gives
  // 0.
  const QString prefix = DialogControlName(0).chopped(1);
  const QString name = objectName();
  if (!name.startsWith(prefix))
    return 0;
  bool ok = false;
  const int id = name.mid(prefix.size()).toInt(&ok);
  return ok ? id : 0;
}

// In the off phase of a background flash this returns the text colour and CurrentTextColor returns
// the background, so the two swap and the text stays readable.
COLORREF CStaticEx::CurrentBackColor() const
{
  if (m_flashType == FlashBackgroundMode && !m_flashPhase)
    return m_textColour;
  return m_customBack.value_or(m_buttonFace);
}

COLORREF CStaticEx::CurrentTextColor() const
{
  if (!m_flashPhase) {
    if (m_flashType == FlashTextMode)
      return m_customBack.value_or(0);
    if (m_flashType == FlashBackgroundMode)
      return m_customBack.value_or(m_buttonFace);
  }
  return m_textColour;
}

int CStaticEx::TextFlags(DWORD style, const QString& text)
{
  // SS_CENTERIMAGE overrides the alignment type. Text without a CR LF pair is centred both ways on
  // one line; with one, it wraps from the top, centred horizontally only.
  if (style & SS_CENTERIMAGE) {
    if (!text.contains(QLatin1String("\r\n")))
      return Qt::AlignCenter | Qt::TextSingleLine;
    return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  }
  switch (style & SS_TYPEMASK) {
  case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
  case SS_LEFTNOWORDWRAP: return Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  default: return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  }
}

int CStaticEx::DrawGradientFill(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to, int n)
{
  // With at most one band per pixel, bandWidth below is at least 1. The check that follows also
  // keeps a zero n out of the divisions.
  n = std::min(n, rect.width());
  if (n <= 0 || rect.height() <= 0)
    return 0;
  const int bandWidth = rect.width() / n;
  // 8.8 fixed point; the running value never goes below zero.
  const auto start = [](BYTE component) { return static_cast<int>(component) * 256; };
  // Division truncates towards zero, so a channel never overshoots its target. From 0 to 255 in
  // 100 bands the step is 65280 / 100 = 652, and the last band gets 99 * 652 / 256 = 252.
  const auto step = [n](BYTE a, BYTE b) { return (static_cast<int>(b) - static_cast<int>(a)) * 256 / n; };
  const int rStep = step(TzGetRValue(from), TzGetRValue(to));
  const int gStep = step(TzGetGValue(from), TzGetGValue(to));
  const int bStep = step(TzGetBValue(from), TzGetBValue(to));
  for (int band = 0; band < n; ++band) {
    const int left = rect.left() + band * bandWidth;
    // The last band takes the pixels left over by the integer width: at 205 pixels and 100 bands,
    // 99 bands are 2 wide and the last is 7. The + 1 is needed because QRect::right() is the last
    // pixel inside.
    const int right = band == n - 1 ? rect.right() + 1 : left + bandWidth;
    const QColor colour((start(TzGetRValue(from)) + band * rStep) / 256,
                        (start(TzGetGValue(from)) + band * gStep) / 256,
                        (start(TzGetBValue(from)) + band * bStep) / 256);
    painter.fillRect(QRect(left, rect.top(), right - left, rect.height()), colour);
  }
  return n;
}

void CStaticEx::paintEvent(QPaintEvent*)
{
  // Qt paints widgets double-buffered, so the label draws straight onto itself.
  QPainter painter(this);
  const QRect area = contentsRect();
  if (!m_transparent) {
    // The off phase needs one solid colour, so the gradient is skipped for its duration.
    const bool flashedBack = m_flashType == FlashBackgroundMode && !m_flashPhase;
    if (m_customBack && m_fillMode != Normal && !flashedBack)
      DrawGradientFill(painter, area, *m_customBack, m_backHigh, kGradientBands);
    else
      painter.fillRect(area, ToQColor(CurrentBackColor()));
  }
  PaintText(painter, area);
  // Drawn last, so that neither the fill nor the text covers it.
  drawFrame(&painter);
}

void CStaticEx::PaintText(QPainter& painter, const QRect& area)
{
  const QString label = text();
  if (label.isEmpty())
    return;
  painter.setFont(m_font);
  const auto draw = [&](COLORREF colour, QPoint offset) {
    painter.setPen(ToQColor(colour));
    if (m_rotate) {
      // Baseline through the centre of the label, the text centred along it.
      const QFontMetrics metrics(m_font);
      painter.save();
      painter.translate(QPointF(area.center()) + QPointF(0.5, 0.5) + offset);
      // Qt turns clockwise for positive angles, so the minus makes the stored angle
      // counter-clockwise: 90 makes the text read upwards. This branch draws a single line and
      // ignores TextFlags.
      painter.rotate(-static_cast<double>(m_angle));
      painter.drawText(QPoint(-metrics.horizontalAdvance(label) / 2, 0), label);
      painter.restore();
    } else {
      painter.drawText(area.translated(offset), TextFlags(m_style, label), label);
    }
  };
  draw(CurrentTextColor(), QPoint(0, 0));
  // The highlight is a second copy drawn over the normal text, one pixel down and right for
  // Sunken, up and left for Raised.
  if (m_3D)
    draw(m_hiliteColour, m_type3D == Sunken ? QPoint(1, 1) : QPoint(-1, -1));
}

void CStaticEx::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton && (m_style & SS_NOTIFY)) {
    OnLButtonDown();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void CStaticEx::OnLButtonDown()
{
  // Checked again here because the method is public and can be called without a mouse event.
  if (!(m_style & SS_NOTIFY))
    return;
  // The message's lParam is the code itself, not a pointer to a notification record. The signal
  // follows once the send returns, and is emitted even when the label has no parent.
  if (m_notifyParent) {
    if (QWidget* parent = parentWidget())
      SendAppMessage(parent, kWmNotify, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(NM_LINKCLICK));
    Q_EMIT linkClicked();
    return;
  }
  // Only web and mail addresses leave the program.
  OpenLinkText(text());
}

void CStaticEx::changeEvent(QEvent* event)
{
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
    m_buttonFace = TzGetSysColor(TzSysColour::ButtonFace);
  // A font set from outside becomes the label's own description.
  if (event->type() == QEvent::FontChange)
    m_font = font();
  QLabel::changeEvent(event);
}
