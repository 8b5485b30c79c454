// Unicode text drawn and measured with Qt's painter.
#include "core/text/TextDrawing.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// Paints on a fresh white image of fixed size, so that two results can be compared pixel by pixel.
// A count of -1 draws the text up to its terminator; height, if given, receives what DrawTextW
// returned.
QImage Draw(const WCHAR* text, int count, UINT format, int* height = nullptr)
{
  QImage image(120, 40, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels; without the fill two equal drawings could compare as
  // different.
  image.fill(Qt::white);
  QPainter painter(&image);
  const QRect rect(0, 0, 120, 40);
  const int drawn = DrawTextW(&painter, text, count, &rect, format);
  if (height)
    *height = drawn;
  return image;
}

} // namespace

TEST(TextDrawing, FormatFlagsBecomeQtAlignment)
{
  // The vertical flags count only together with DT_SINGLELINE, so DT_VCENTER alone stays at the
  // top. In the last row the single line wins over DT_WORDBREAK, and no word wrap is expected.
  const struct {
    UINT format;
    int flags;
  } cases[] = {
      {DT_LEFT, Qt::AlignLeft | Qt::AlignTop},
      {DT_CENTER, Qt::AlignHCenter | Qt::AlignTop},
      {DT_RIGHT | DT_WORDBREAK, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap},
      {DT_VCENTER, Qt::AlignLeft | Qt::AlignTop}, // needs a single line, as with the system
      {DT_SINGLELINE | DT_VCENTER | DT_CENTER, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignHCenter},
      {DT_SINGLELINE | DT_BOTTOM | DT_WORDBREAK, Qt::TextSingleLine | Qt::AlignBottom | Qt::AlignLeft},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextFlagsFromFormat(c.format), c.flags) << "format " << c.format;
}

TEST(TextDrawing, DrawsCountCharactersAndGivesTheHeight)
{
  int height = 0;
  const QImage drawn = Draw(u"AB", -1, DT_SINGLELINE, &height);
  EXPECT_GT(height, 0);
  QImage blank(drawn.size(), drawn.format());
  blank.fill(Qt::white);
  EXPECT_NE(drawn, blank);

  // A count of 1 must cut "AB" to "A". The check with 2 shows that the second letter does change
  // the picture, so the first match means something.
  EXPECT_EQ(Draw(u"AB", 1, DT_SINGLELINE), Draw(u"A", -1, DT_SINGLELINE));
  EXPECT_NE(Draw(u"AB", 2, DT_SINGLELINE), Draw(u"A", -1, DT_SINGLELINE));
}

TEST(TextDrawing, NothingToDrawOnGivesZero)
{
  const QRect rect(0, 0, 10, 10);
  EXPECT_EQ(DrawTextW(nullptr, u"A", -1, &rect, 0), 0);
  // A painter made without a device is not null but cannot draw, which is a case of its own.
  QPainter inactive;
  EXPECT_EQ(DrawTextW(&inactive, u"A", -1, &rect, 0), 0);
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  EXPECT_EQ(DrawTextW(&painter, nullptr, -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextW(&painter, u"A", -1, nullptr, 0), 0);
}

TEST(TextDrawing, ExtentsInTheFontInUse)
{
  QWidget window;
  const QFontMetrics metrics(window.font());
  const QSize one = GetTextExtent(&window, "A");
  const QSize two = GetTextExtent(&window, "AA");
  // The height is that of the font, not of the letter's own shape.
  EXPECT_EQ(one.height(), metrics.height());
  EXPECT_GT(two.width(), one.width());
  EXPECT_EQ(GetTextExtent(nullptr, "A"), QSize(0, 0));

  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  // The expected width comes from the painter's own metrics and not from a fixed number, so the
  // check holds whichever font is installed.
  const QSize wide = GetTextExtentUnicode(&painter, u"\u0391\u0392");
  EXPECT_EQ(wide.width(), painter.fontMetrics().horizontalAdvance(QStringLiteral("\u0391\u0392")));
  EXPECT_EQ(wide.height(), painter.fontMetrics().height());
  EXPECT_EQ(GetTextExtentUnicode(nullptr, u"A"), QSize(0, 0));
}
