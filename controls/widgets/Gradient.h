// An off-screen gradient of a fixed size, built in 256 bands and copied onto
// a target, with the colour sets of the flat and gradient looks that the
// folder bar paints its buttons and item area with.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QImage>

class QPainter;

class TZ418L1_EXPORT CGradient {
public:
  static constexpr int STYLE_FLAT = 0x8001;
  static constexpr int STYLE_GRADIENT = 0x8002;
  static constexpr DWORD SRCCOPY = 0x00CC0020;

  CGradient(int width, int height);
  virtual ~CGradient();
  CGradient(const CGradient&) = delete;
  CGradient& operator=(const CGradient&) = delete;

  // First colour at the top, second at the bottom.
  virtual void DrawVertical(QPainter& dc, int r1, int g1, int b1, int r2, int g2, int b2);
  // From (250, 250, 249) at the top to the colour less 30.
  virtual void DrawVerticalShaded(QPainter& dc, int style, COLORREF colour);
  // From the colour plus 10 at the left to the colour less 20 at the right.
  virtual void DrawHorizontalFalling(QPainter& dc, int style, COLORREF colour);
  // From the colour less 20 at the left to the colour plus 10 at the right.
  virtual void DrawHorizontalRising(QPainter& dc, int style, COLORREF colour);

  // Second colour at the left, first at the right.
  void DrawHorizontal(QPainter& dc, int r1, int g1, int b1, int r2, int g2, int b2);
  // The hot look: from HighlightBase(style) down to it less 30.
  void DrawHighlighted(QPainter& dc, int style);
  // Copies a part of the prepared gradient onto dc at (x, y); false when
  // nothing has been built or the raster operation is not a plain copy.
  bool BitBlt(QPainter& dc, int x, int y, int srcX, int srcY, int width, int height, DWORD rop = SRCCOPY) const;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const QImage& GetImage() const { return m_image; }

  // Every component moved by delta, kept within 0..255.
  static COLORREF Shift(COLORREF colour, int delta);
  // The light highlight: with q the components divided by 4 and m their
  // largest, each q + 255 - m - floor(0.21 x (255 - m)), modulo 256.
  static COLORREF LightHighlight(COLORREF highlight);
  // The top colour of the hot look: the light highlight of the system
  // highlight colour (gradient style) or the button shadow (flat style).
  static COLORREF HighlightBase(int style);

private:
  void Build(bool vertical, int r1, int g1, int b1, int r2, int g2, int b2);

  int m_width;
  int m_height;
  QImage m_image;
};
