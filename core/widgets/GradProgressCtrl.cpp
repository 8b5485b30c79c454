/*
 * Paints a progress bar from a position, a range and two colours. The setters store their value
 * and call update(), so drawing happens later in paintEvent(), which lays the colour band first
 * and the label over it. Every position change passes through SetPos() or SetRange(), which keep
 * m_pos within the bounds. SetRange() also keeps m_lower below m_upper, and the divisions in
 * LabelText() and PaintBand() depend on that.
 */
#include "core/widgets/GradProgressCtrl.h"
#include "core/widgets/Color.h"

#include <QColor>
#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

COLORREF ToColorRef(const QColor& colour)
{
  return TzRGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

QColor ToQColor(COLORREF colour)
{
  return QColor(TzGetRValue(colour), TzGetGValue(colour), TzGetBValue(colour));
}

} // namespace

// The background colour is taken from the palette once, here, while the empty bar in paintEvent()
// reads the palette at each paint.
CGradProgressCtrl::CGradProgressCtrl(QWidget* parent)
  : QWidget(parent),
    m_manyColours(CColor::IsColourMoreThan256()),
    m_bkColour(ToColorRef(palette().color(QPalette::Button)))
{
  // Every pixel is painted, so Qt need not erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Seeded with the millisecond of the current second, so bars built within the same millisecond
  // get the same pair of colours. Callers wanting fixed colours set them afterwards.
  std::minstd_rand random(static_cast<unsigned>(QTime::currentTime().msec()));
  BYTE bytes[6];
  for (BYTE& byte : bytes)
    byte = static_cast<BYTE>(random() % 256);
  m_startColour = TzRGB(bytes[0], bytes[1], bytes[2]);
  m_endColour = TzRGB(bytes[3], bytes[4], bytes[5]);
  // Equal colours make PaintBand() draw one solid colour instead of a gradient.
  if (!m_manyColours)
    m_startColour = m_endColour = TzRGB(255, 0, 0);
}

CGradProgressCtrl::~CGradProgressCtrl() = default;

int CGradProgressCtrl::SetPos(int pos)
{
  const int former = m_pos;
  m_pos = std::clamp(pos, m_lower, m_upper);
  // Callers may report progress very often; a repaint is requested only when the clamped position
  // really moved.
  if (m_pos != former)
    update();
  return former;
}

int CGradProgressCtrl::OffsetPos(int delta)
{
  return SetPos(m_pos + delta);
}

int CGradProgressCtrl::StepIt()
{
  // Stepping past the upper bound starts again from the lower one.
  const int former = m_pos;
  // With range 0..100 and step 10, position 95 gives 105 and wraps to 5, while 90 gives exactly
  // 100 and stays there until the next step leads to 10. SetPos() clamps what is still outside,
  // such as a step longer than the range or a negative one.
  const int next = m_pos + m_step;
  SetPos(next > m_upper ? m_lower + (next - m_upper) : next);
  return former;
}

// An invalid range is dropped without notice and the old one stays in force. A position outside
// the new range is moved to its nearer bound.
void CGradProgressCtrl::SetRange(int lower, int upper)
{
  if (lower >= upper)
    return;
  m_lower = lower;
  m_upper = upper;
  m_pos = std::clamp(m_pos, m_lower, m_upper);
  update();
}

void CGradProgressCtrl::GetRange(int& lower, int& upper) const
{
  lower = m_lower;
  upper = m_upper;
}

// No repaint, as the step is not drawn; it takes effect at the next StepIt().
int CGradProgressCtrl::SetStep(int step)
{
  const int former = m_step;
  m_step = step;
  return former;
}

void CGradProgressCtrl::SetWindowText(const std::string& text)
{
  if (text == m_text)
    return;
  m_text = text;
  update();
}

// m_text is kept while the percentage is shown and appears again when this is switched off.
void CGradProgressCtrl::SetShowPercent(bool show)
{
  m_showPercent = show;
  update();
}

void CGradProgressCtrl::SetStartColour(COLORREF colour)
{
  m_startColour = colour;
  update();
}

void CGradProgressCtrl::SetEndColour(COLORREF colour)
{
  m_endColour = colour;
  update();
}

void CGradProgressCtrl::SetBkColour(COLORREF colour)
{
  m_bkColour = colour;
  update();
}

void CGradProgressCtrl::SetTextColour(COLORREF colour)
{
  m_textColour = colour;
  update();
}

std::string CGradProgressCtrl::LabelText() const
{
  if (!m_showPercent)
    return m_text;
  char text[32];
  // Measured from the lower bound: position 75 in 50..150 reads "25%".
  std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(m_pos - m_lower) * 100.0 / (m_upper - m_lower));
  return text;
}

void CGradProgressCtrl::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const int width = this->width();
  const int height = this->height();
  // A finished bar looks the same as one not started, and neither has a label.
  if (m_pos <= m_lower || m_pos >= m_upper) {
    painter.fillRect(rect(), palette().color(QPalette::Button));
    return;
  }
  PaintBand(painter, width, height);
  const std::string label = LabelText();
  if (!label.empty()) {
    painter.setPen(ToQColor(m_textColour));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(label));
  }
}

// Example: width 200, colours (0,0,0) to (100,50,0), position 25 of 0..100. The largest channel
// difference gives 100 steps of 2 pixels, and x is 50. The strip with i = 25 covers 50 to 52 and
// is the first whose right edge passes x, so the background begins at 52: the done part ends on a
// strip edge, not exactly at x.
void CGradProgressCtrl::PaintBand(QPainter& painter, int width, int height)
{
  const int x = static_cast<int>(static_cast<float>(m_pos - m_lower) / static_cast<float>(m_upper - m_lower) *
                                 static_cast<float>(width));
  const int r1 = TzGetRValue(m_startColour);
  const int g1 = TzGetGValue(m_startColour);
  const int b1 = TzGetBValue(m_startColour);
  const int dr = TzGetRValue(m_endColour) - r1;
  const int dg = TzGetGValue(m_endColour) - g1;
  const int db = TzGetBValue(m_endColour) - b1;
  // Taking the largest difference means no channel changes by more than one level from strip to
  // strip.
  int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
  // Equal colours would give no strips and a division by zero; one strip per pixel is used
  // instead. A width of zero then still leaves none, hence the next test.
  if (steps == 0)
    steps = width;
  if (steps <= 0)
    return;
  // The band is laid over the full width; the position only uncovers it.
  const float stepWidth = static_cast<float>(width) / static_cast<float>(steps);
  const float rStep = static_cast<float>(dr) / static_cast<float>(steps);
  const float gStep = static_cast<float>(dg) / static_cast<float>(steps);
  const float bStep = static_cast<float>(db) / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    // Both edges are truncated from the same kind of product, so each strip starts where the last
    // one ended, without gaps. With more steps than pixels some strips come out with no width and
    // draw nothing.
    const int left = static_cast<int>(stepWidth * static_cast<float>(i));
    const int right = static_cast<int>(stepWidth * static_cast<float>(i + 1));
    const QColor colour(r1 + static_cast<int>(rStep * static_cast<float>(i)),
                        g1 + static_cast<int>(gStep * static_cast<float>(i)),
                        b1 + static_cast<int>(bStep * static_cast<float>(i)));
    painter.fillRect(QRect(left, 0, right - left, height + 1), colour);
    // Checked after the strip is drawn; the rest of the bar is filled in one piece and the
    // remaining strips are skipped.
    if (x < right) {
      painter.fillRect(QRect(right, 0, width - right, height + 1), ToQColor(m_bkColour));
      return;
    }
  }
}
