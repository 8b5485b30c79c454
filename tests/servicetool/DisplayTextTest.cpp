/*
 * Checks how bytes from the scale become readable text, given as one byte, as a run of bytes or as
 * a string with one character per byte. The table follows Windows-1252, whose five unassigned
 * bytes show as U+FFFD.
 */
#include "servicetool/core/DisplayText.h"

#include <gtest/gtest.h>

TEST(ScaleTextForDisplay, BytesShowAsTheEngineersCodePageShowsThem)
{
  const struct
  {
    uchar byte;
    char16_t shown;
  } cases[] = {
    {0x41, u'A'},    {0x7F, 0x7F},    {0x80, 0x20AC}, {0x81, 0xFFFD}, {0x8A, 0x0160}, {0x8D, 0xFFFD},
    {0x8F, 0xFFFD},  {0x90, 0xFFFD},  {0x91, 0x2018}, {0x96, 0x2013}, {0x97, 0x2014}, {0x9D, 0xFFFD},
    {0x9F, 0x0178},  {0xA0, 0x00A0},  {0xB0, 0x00B0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(int(c.byte));
    EXPECT_EQ(scaleCharForDisplay(c.byte), QChar(c.shown));
    const char byte = char(c.byte);
    EXPECT_EQ(scaleTextForDisplay(QByteArrayView(&byte, 1)), QString(QChar(c.shown)));
    // Text kept one character per byte shows the same.
    EXPECT_EQ(textForDisplay(QString(QChar(c.byte))), QString(QChar(c.shown)));
  }
}

TEST(ScaleTextForDisplay, LineBreaksAndNuls)
{
  const char raw[] = "10\x96" "20 kg\r\nnext\rlast\nend\0x";
  // Subtracting 1 drops the literal's closing NUL but keeps the inner one, which shows as a blank.
  EXPECT_EQ(scaleTextForDisplay(QByteArrayView(raw, sizeof raw - 1)), QStringLiteral("10\u201320 kg\nnext\nlast\nend x"));
}
