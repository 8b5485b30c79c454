// Scale text as the engineer sees it. The tool keeps scale text one character
// per received byte (Latin-1); for showing, bytes 0x80-0x9F take the
// characters the Windows-1252 code page gives them (0x96 an en dash), as on
// the engineer's PC; the five codes that page leaves empty show as U+FFFD.
// CR LF shows as one line break, and a NUL, which would end the text, as a blank.
#pragma once

#include <QByteArrayView>
#include <QString>

// The shown character of one scale byte.
inline QChar scaleCharForDisplay(uchar byte)
{
  static constexpr char16_t kC1[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
  };
  return byte >= 0x80 && byte <= 0x9F ? QChar(kC1[byte - 0x80]) : QChar(byte);
}

// Text held one character per byte, made ready for a text box.
inline QString textForDisplay(QString text)
{
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QChar(0), u' ');
  for (QChar& c : text)
    if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
      c = scaleCharForDisplay(uchar(c.unicode()));
  return text;
}

// Scale bytes made ready for a text box.
inline QString scaleTextForDisplay(QByteArrayView bytes)
{
  return textForDisplay(QString::fromLatin1(bytes));
}
