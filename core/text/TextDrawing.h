// Unicode text drawn and measured for the label and list views.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QRect>
#include <QSize>
#include <string>

class QPainter;
class QWidget;

// The text-drawing format flags that are supported; others are ignored.
// As with the system's text drawing, DT_VCENTER and DT_BOTTOM take effect
// only together with DT_SINGLELINE.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;

// Draws count characters of text (count -1: up to its terminating zero) in
// rect with the painter's font and pen; the height of the drawn text, 0 when
// nothing could be drawn (no painter, inactive painter, no text or rect).
TZ418L1_EXPORT int DrawTextW(QPainter* painter, const WCHAR* text, int count, const QRect* rect, UINT format);

// The flags as Qt alignment and text flags.
TZ418L1_EXPORT int TextFlagsFromFormat(UINT format);

// Size of a text (UTF-8) in the widget's font; 0 by 0 without a widget.
TZ418L1_EXPORT QSize GetTextExtent(const QWidget* window, const std::string& text);
// Size of a wide text in the painter's current font; 0 by 0 without a painter.
TZ418L1_EXPORT QSize GetTextExtentUnicode(const QPainter* painter, const WCHAR* text);
