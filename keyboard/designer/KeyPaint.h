// Painting helpers shared by the key object classes.
#pragma once
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QColor>
#include <QRect>
#include <QRegion>

class QPainter;

inline QColor KeyColour(COLORREF colour)
{
  return QColor(TzGetRValue(colour), TzGetGValue(colour), TzGetBValue(colour));
}

// Right and bottom lie outside the rectangle, as in Qt's x, y, width, height.
inline QRect KeyQRect(const CRect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

// Truncates toward zero, held to the coordinate range: sizes and fonts come
// from files and may be anything.
inline LONG TruncateZoomed(double value)
{
  if (!(value == value))
    return 0;
  if (value >= 2147483647.0)
    return 2147483647;
  if (value <= -2147483648.0)
    return -2147483647 - 1;
  return static_cast<LONG>(value);
}

// Adds 0.5 and truncates, as every zoomed coordinate is rounded.
inline LONG RoundZoomed(double value) { return TruncateZoomed(value + 0.5); }

void FillKeyRegion(QPainter* painter, const QRegion& region, COLORREF colour);
// A band width pixels wide inside the region's edge.
void FrameKeyRegion(QPainter* painter, const QRegion& region, int width, COLORREF colour);
