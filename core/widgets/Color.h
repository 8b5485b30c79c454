// A colour value held as RGB and as hue, lightness and saturation; each form is
// recomputed from the other when it is stale. Static helpers fill a gradient
// and tell how many colours the display shows.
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
  CColor(BYTE red, BYTE green, BYTE blue) : m_colour(TzRGB(red, green, blue)) {}

  COLORREF GetColour() const { return GetRGB(); }
  // The RGB form (recomputed when stale).
  COLORREF GetRGB() const;
  BYTE GetRed() const { return TzGetRValue(GetRGB()); }
  BYTE GetGreen() const { return TzGetGValue(GetRGB()); }
  BYTE GetBlue() const { return TzGetBValue(GetRGB()); }
  // Lightness 0..1, from the HLS form (computed when stale).
  float GetLuminance() const;
  // Hue in degrees (0..360; pure red is 360), saturation 0..1.
  float GetHue() const;
  float GetSaturation() const;
  // Sets the lightness (kept within 0..1); the RGB form follows on demand.
  void SetLuminance(float lightness);

  // Fills rect from start to end colour: one-pixel rows top to bottom
  // (vertical) or columns left to right.
  static void DrawGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end, bool vertical);
  // 2 to the power of the screen's bits per pixel; 0 without a screen.
  static std::int64_t GetColourCount();
  static bool IsColourMoreThan256();

private:
  void ToHLS() const;
  void ToRGB() const;

  // Caches of the two forms, filled in by the const readers.
  mutable COLORREF m_colour;
  mutable float m_hue = 0;
  mutable float m_saturation = 0;
  mutable float m_lightness = 0;
  mutable bool m_hlsValid = false;
  mutable bool m_rgbValid = true;
};
