// A colour value that converts between RGB and hue, lightness and saturation,
// with helpers that fill a gradient and tell how many colours the display shows.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstdint>

class QPainter;
class QRect;

class TZ418L1_EXPORT CColor {
public:
  CColor() : CColor(0) {}
  CColor(COLORREF colour) : m_colour(colour) {}

  COLORREF GetColour() const { return m_colour; }
  // Lightness 0..1, from the HLS form (computed when stale).
  float GetLuminance();
  // Hue in degrees (0..360; pure red is 360), saturation 0..1.
  float GetHue();
  float GetSaturation();

  // Fills rect from start to end colour: one-pixel rows top to bottom
  // (vertical) or columns left to right.
  static void DrawGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end, bool vertical);
  // 2 to the power of the screen's bits per pixel; 0 without a screen.
  static std::int64_t GetColourCount();
  static bool IsColourMoreThan256();

private:
  void ToHLS();

  COLORREF m_colour;
  float m_hue = 0;
  float m_saturation = 0;
  float m_lightness = 0;
  bool m_hlsValid = false;
};
