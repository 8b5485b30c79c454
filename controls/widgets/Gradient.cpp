/*
 * Paints a two-colour gradient into an image the object keeps, then copies parts of that image
 * onto a painter. The draw methods work out the two end colours and pass them down to Build, which
 * replaces m_image; only BitBlt paints on the caller's painter. A draw call therefore has to come
 * before BitBlt, and the latest one decides what is copied.
 */
#include "controls/widgets/Gradient.h"
#include "controls/widgets/SystemColors.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBands = 256;

int Channel(int value)
{
  return std::clamp(value, 0, 255);
}

} // namespace

CGradient::CGradient(int width, int height) : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {}

CGradient::~CGradient() = default;

void CGradient::Build(bool vertical, int r1, int g1, int b1, int r2, int g2, int b2)
{
  // Each builder starts afresh.
  m_image = QImage(std::max(m_width, 1), std::max(m_height, 1), QImage::Format_RGB32);
  const int length = vertical ? m_height : m_width;
  QPainter painter(&m_image);
  for (int band = 0; band < kBands; ++band) {
    // Band edges by the band's share of the length; with fewer pixels than
    // bands some bands are empty.
    const int from = band * length / kBands;
    // Each band ends where the next one begins, so no pixel is missed or painted twice. With a
    // length of 100, bands 0 and 1 are empty and band 2 covers pixel 0 (200 / 256 = 0, 300 / 256 =
    // 1).
    const int to = (band + 1) * length / kBands;
    if (to <= from)
      continue;
    // The last band is 255, not 256, so a channel running from 0 to 255 ends at 254.
    const auto step = [band](int first, int second) {
      return Channel(static_cast<int>(first + band * static_cast<double>(second - first) / kBands));
    };
    const QColor colour(step(r1, r2), step(g1, g2), step(b1, b2));
    if (vertical)
      painter.fillRect(0, from, m_width, to - from, colour);
    else
      painter.fillRect(from, 0, to - from, m_height, colour);
  }
}

void CGradient::DrawVertical(QPainter&, int r1, int g1, int b1, int r2, int g2, int b2)
{
  Build(true, r1, g1, b1, r2, g2, b2);
}

void CGradient::DrawHorizontal(QPainter&, int r1, int g1, int b1, int r2, int g2, int b2)
{
  // Build starts with its first colour at the left, so the two colours change places here.
  Build(false, r2, g2, b2, r1, g1, b1);
}

void CGradient::DrawVerticalShaded(QPainter& dc, int, COLORREF colour)
{
  // Shift stops at 0: a component of 20 becomes 0, not -10.
  const COLORREF bottom = Shift(colour, -30);
  DrawVertical(dc, 250, 250, 249, TzGetRValue(bottom), TzGetGValue(bottom), TzGetBValue(bottom));
}

void CGradient::DrawHorizontalFalling(QPainter& dc, int, COLORREF colour)
{
  const COLORREF left = Shift(colour, 10);
  const COLORREF right = Shift(colour, -20);
  // The right colour is passed first because DrawHorizontal puts its second colour at the left.
  DrawHorizontal(dc, TzGetRValue(right), TzGetGValue(right), TzGetBValue(right), TzGetRValue(left),
                 TzGetGValue(left), TzGetBValue(left));
}

void CGradient::DrawHorizontalRising(QPainter& dc, int, COLORREF colour)
{
  const COLORREF left = Shift(colour, -20);
  const COLORREF right = Shift(colour, 10);
  DrawHorizontal(dc, TzGetRValue(right), TzGetGValue(right), TzGetBValue(right), TzGetRValue(left),
                 TzGetGValue(left), TzGetBValue(left));
}

void CGradient::DrawHighlighted(QPainter& dc, int style)
{
  const COLORREF top = HighlightBase(style);
  const COLORREF bottom = Shift(top, -30);
  DrawVertical(dc, TzGetRValue(top), TzGetGValue(top), TzGetBValue(top), TzGetRValue(bottom), TzGetGValue(bottom),
               TzGetBValue(bottom));
}

bool CGradient::BitBlt(QPainter& dc, int x, int y, int srcX, int srcY, int width, int height, DWORD rop) const
{
  // The image is null only until the first Build, which makes at least one pixel even for an empty
  // size.
  if (m_image.isNull() || rop != SRCCOPY)
    return false;
  dc.drawImage(x, y, m_image, srcX, srcY, width, height);
  return true;
}

COLORREF CGradient::Shift(COLORREF colour, int delta)
{
  return TzRGB(static_cast<BYTE>(Channel(TzGetRValue(colour) + delta)),
               static_cast<BYTE>(Channel(TzGetGValue(colour) + delta)),
               static_cast<BYTE>(Channel(TzGetBValue(colour) + delta)));
}

COLORREF CGradient::LightHighlight(COLORREF highlight)
{
  const int r = TzGetRValue(highlight) / 4;
  const int g = TzGetGValue(highlight) / 4;
  const int b = TzGetBValue(highlight) / 4;
  const int m = std::max({r, g, b});
  // For (0, 120, 215) the quarters are 0, 30 and 53, the lift is 202 - 42 = 160, and the result is
  // (160, 190, 213). The largest component ends between 202 and 215, so the modulo below never
  // wraps.
  const int lift = 255 - m - static_cast<int>(std::floor(0.21 * (255 - m)));
  return TzRGB(static_cast<BYTE>((r + lift) % 256), static_cast<BYTE>((g + lift) % 256),
               static_cast<BYTE>((b + lift) % 256));
}

COLORREF CGradient::HighlightBase(int style)
{
  // Any style other than STYLE_GRADIENT gets the flat look's colour.
  return style == STYLE_GRADIENT ? LightHighlight(TzGetSysColor(TzSysColour::Highlight))
                                 : TzGetSysColor(TzSysColour::ButtonShadow);
}
