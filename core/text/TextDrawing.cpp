/*
 * Hands UTF-16 and UTF-8 text to Qt for drawing or measuring, converting it to QString first.
 * DrawTextW turns its format bits into Qt flags through TextFlagsFromFormat; the two measuring
 * functions take their height from the font alone, so an empty text still has a line's height.
 */
#include "core/text/TextDrawing.h"
#include "core/app/WinVersion.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {

QString WideText(const WCHAR* text, int count)
{
  // With a count the text needs no terminating zero, but count units must be readable.
  return count < 0 ? QString::fromUtf16(text) : QString::fromUtf16(text, count);
}

} // namespace

int TextFlagsFromFormat(UINT format)
{
  int flags = Qt::AlignTop;
  if (format & DT_SINGLELINE) {
    // Assigning drops the AlignTop set above, so just one vertical alignment is combined below;
    // DT_VCENTER wins over DT_BOTTOM.
    flags = Qt::TextSingleLine;
    if (format & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
  }
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
    flags |= Qt::TextWordWrap;
  return flags;
}

int DrawTextW(QPainter* painter, const WCHAR* text, int count, const QRect* rect, UINT format)
{
  if (!painter || !painter->isActive() || !text || !rect)
    return 0;
  QString wide = WideText(text, count);
  // Systems without Unicode text drawing get the text in their 8-bit encoding.
  if (GetWinVersion() < WINVER_NT_OTHER)
    wide = QString::fromLocal8Bit(wide.toLocal8Bit());
  // Receives the bounds of the laid out text, whose height can differ from that of rect.
  QRect drawn;
  painter->drawText(*rect, TextFlagsFromFormat(format), wide, &drawn);
  return drawn.height();
}

QSize GetTextExtent(const QWidget* window, const std::string& text)
{
  if (!window)
    return QSize(0, 0);
  const QFontMetrics metrics(window->font());
  return QSize(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
}

QSize GetTextExtentUnicode(const QPainter* painter, const WCHAR* text)
{
  if (!painter)
    return QSize(0, 0);
  const QFontMetrics metrics = painter->fontMetrics();
  return QSize(metrics.horizontalAdvance(text ? QString::fromUtf16(text) : QString()), metrics.height());
}
