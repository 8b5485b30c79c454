/*
 * Keeps a colour in an RGB and an HLS form and converts between them only when a reader needs the
 * stale one. ToRGB and ToHLS return at once while their flag is set, and at least one flag must
 * stay set, as each form is rebuilt from the other. The const readers write these caches, so
 * sharing an object between threads needs outside locking. The static functions use none of this
 * state.
 */
#include "core/widgets/Color.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace {

QColor ToQColor(int red, int green, int blue)
{
  return QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

// One component of the HLS model: m1 and m2 bound the value, hue picks it.
float HueToComponent(float m1, float m2, float hue)
{
  // ToRGB passes hues shifted by 120 either way, so they can lie outside the circle.
  while (hue >= 360)
    hue -= 360;
  while (hue < 0)
    hue += 360;
  // The value climbs from m1 to m2 over 60 degrees, holds, and falls back from 180 to 240: with m1
  // 0 and m2 1, hues 30 and 210 both give 0.5.
  if (hue < 60)
    return m1 + (m2 - m1) * hue / 60;
  if (hue < 180)
    return m2;
  if (hue < 240)
    return m1 + (m2 - m1) * (240 - hue) / 60;
  return m1;
}

BYTE ToByte(float unit)
{
  return static_cast<BYTE>(std::clamp(static_cast<int>(unit * 255.0f + 0.5f), 0, 255));
}

} // namespace

COLORREF CColor::GetRGB() const
{
  ToRGB();
  return m_colour;
}

float CColor::GetLuminance() const
{
  ToHLS();
  return m_lightness;
}

float CColor::GetHue() const
{
  ToHLS();
  return m_hue;
}

float CColor::GetSaturation() const
{
  ToHLS();
  return m_saturation;
}

void CColor::SetLuminance(float lightness)
{
  // Hue and saturation must be current first, because the next ToRGB builds the colour from them.
  ToHLS();
  m_lightness = std::clamp(lightness, 0.0f, 1.0f);
  // The HLS form stays valid, so hue and saturation survive a lightness of 0 and return when it is
  // raised again.
  m_rgbValid = false;
}

void CColor::ToRGB() const
{
  if (m_rgbValid)
    return;
  if (m_saturation == 0) {
    const BYTE grey = ToByte(m_lightness);
    m_colour = TzRGB(grey, grey, grey);
  } else {
    // Lightness 0.5 with saturation 1 gives m2 1 and m1 0; at hue 360 red is then 255 and the
    // other two 0.
    const float m2 = m_lightness <= 0.5f ? m_lightness * (1 + m_saturation)
                                         : m_lightness + m_saturation - m_lightness * m_saturation;
    const float m1 = 2 * m_lightness - m2;
    m_colour = TzRGB(ToByte(HueToComponent(m1, m2, m_hue + 120)), ToByte(HueToComponent(m1, m2, m_hue)),
                     ToByte(HueToComponent(m1, m2, m_hue - 120)));
  }
  m_rgbValid = true;
}

void CColor::ToHLS() const
{
  if (m_hlsValid)
    return;
  const int red = TzGetRValue(m_colour);
  const int green = TzGetGValue(m_colour);
  const int blue = TzGetBValue(m_colour);
  const int maxc = std::max({red, green, blue});
  const int minc = std::min({red, green, blue});
  // 510 is twice 255, so this is the mean of the largest and smallest component on a 0 to 1 scale.
  m_lightness = static_cast<float>(maxc + minc) / 510.0f;
  if (maxc == minc) {
    m_saturation = 0;
    m_hue = 0;
  } else {
    const auto delta = static_cast<float>(maxc - minc);
    m_saturation = m_lightness <= 0.5f ? delta / static_cast<float>(maxc + minc)
                                       : delta / static_cast<float>(510 - maxc - minc);
    // Each distance is 0 for the largest component and 1 for the smallest.
    const float dr = static_cast<float>(maxc - red) / delta;
    const float dg = static_cast<float>(maxc - green) / delta;
    const float db = static_cast<float>(maxc - blue) / delta;
    // A later match replaces an earlier one.
    if (red == maxc)
      m_hue = (6 + db - dg) * 60;
    // Yellow (255, 255, 0) matches red first with 420, then green replaces it with 60.
    if (green == maxc)
      m_hue = (2 + dr - db) * 60;
    if (blue == maxc)
      m_hue = (4 + dg - dr) * 60;
    // Only the red case can exceed 360: (255, 128, 0) gives about 390 and becomes 30.
    if (m_hue > 360)
      m_hue -= 360;
  }
  m_hlsValid = true;
}

void CColor::DrawGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end, bool vertical)
{
  const int r1 = TzGetRValue(start);
  const int g1 = TzGetGValue(start);
  const int b1 = TzGetBValue(start);
  const int dr = TzGetRValue(end) - r1;
  const int dg = TzGetGValue(end) - g1;
  const int db = TzGetBValue(end) - b1;
  const int length = vertical ? rect.height() : rect.width();
  for (int j = 0; j < length; ++j) {
    // Multiplying before dividing keeps the integer steps fine. The end colour itself is not
    // reached: 0 to 255 over 10 lines ends at 229. An empty rect never gets here, so length is not
    // 0.
    const QColor colour = ToQColor(r1 + j * dr / length, g1 + j * dg / length, b1 + j * db / length);
    if (vertical)
      painter.fillRect(QRect(rect.left(), rect.top() + j, rect.width(), 1), colour);
    else
      painter.fillRect(QRect(rect.left() + j, rect.top(), 1, rect.height()), colour);
  }
}

std::int64_t CColor::GetColourCount()
{
  // The cast gives null without an application object or with a non-GUI one, and then no screen is
  // asked for.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                            ? QGuiApplication::primaryScreen()
                            : nullptr;
  if (!screen)
    return 0;
  // The limit of 62 keeps the shift within a signed 64-bit value.
  const int bits = std::clamp(screen->depth(), 0, 62);
  return std::int64_t{1} << bits;
}

bool CColor::IsColourMoreThan256()
{
  // An 8-bit display has exactly 256 colours and gives false.
  return GetColourCount() > 256;
}
