/*
 * Reads a number in one forward pass over a cursor, and narrows doubles to integer types.
 * readLenientNumber sends text that starts with an ampersand to the radix reader. Other text is
 * gathered piece by piece into a clean string, which Qt then converts. Reading never throws for
 * bad text but falls back to 0, while the narrowing functions all go through checkedRound and do
 * throw.
 */
#include "servicetool/core/LenientNumber.h"

#include <QLocale>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace {

bool skipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The characters of text from i on that are not skipped ones.
class Cursor
{
public:
  explicit Cursor(const QString& text)
    : m_text(text)
  {
  }
  // Moves past skipped characters before looking, so position() after a peek is that of the
  // character returned. At the end it gives a null QChar, which is no digit, sign or point and so
  // ends every loop. Call next() only after a peek, or it may step over a blank instead of the
  // character meant.
  QChar peek()
  {
    while (m_pos < m_text.size() && skipped(m_text[m_pos]))
      ++m_pos;
    return m_pos < m_text.size() ? m_text[m_pos] : QChar();
  }
  void next() { ++m_pos; }
  qsizetype position() const { return m_pos; }
  void rewind(qsizetype pos) { m_pos = pos; }

private:
  // A reference, not a copy: the text must outlive the cursor.
  const QString& m_text;
  qsizetype m_pos = 0;
};

int digitValue(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'a' && u <= u'f')
    return 10 + (u - u'a');
  if (u >= u'A' && u <= u'F')
    return 10 + (u - u'A');
  return -1;
}

bool isDecimal(QChar c)
{
  const int digit = digitValue(c);
  return digit >= 0 && digit < 10;
}

// The count of digits typed decides the width, leading zeros included: "&H8000" has four and gives
// -32768, "&H08000" has five and gives 32768. Digits that overflow 64 bits give 0.
double readRadixInteger(Cursor& cursor, int radix)
{
  QString digits;
  for (;;) {
    const int digit = digitValue(cursor.peek());
    if (digit < 0 || digit >= radix)
      break;
    digits += cursor.peek();
    cursor.next();
  }
  if (digits.isEmpty())
    return 0.0;
  bool ok = false;
  const qulonglong value = digits.toULongLong(&ok, radix);
  if (!ok)
    return 0.0;
  // Short literals are 16-bit and longer ones 32-bit words, so "&HFFFF" is -1.
  if (value <= 0xFFFFu && digits.size() <= (radix == 16 ? 4 : 6))
    return double(int16_t(uint16_t(value)));
  if (value <= 0xFFFFFFFFu)
    return double(int32_t(uint32_t(value)));
  return double(value);
}

// The range is checked after rounding, so for toInt16 32767.4 passes as 32767 while 32767.5 rounds
// to 32768 and throws. Infinities and NaN are refused first, since NaN would pass both
// comparisons. nearbyint follows the thread's rounding mode, which is therefore set here and put
// back.
double checkedRound(double value, double low, double high)
{
  if (!std::isfinite(value))
    throw std::overflow_error("number out of range");
  const int oldMode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(oldMode);
  if (rounded < low || rounded > high)
    throw std::overflow_error("number out of range");
  return rounded;
}

} // namespace

double readLenientNumber(const QString& text)
{
  Cursor cursor(text);
  if (cursor.peek() == u'&') {
    const qsizetype afterAmp = cursor.position();
    cursor.next();
    const QChar kind = cursor.peek().toUpper();
    if (kind == u'H' || kind == u'O') {
      cursor.next();
      return readRadixInteger(cursor, kind == u'H' ? 16 : 8);
    }
    cursor.rewind(afterAmp);
    return 0.0;
  }

  QString number;
  if (cursor.peek() == u'+' || cursor.peek() == u'-') {
    number += cursor.peek();
    cursor.next();
  }
  bool digits = false;
  while (isDecimal(cursor.peek())) {
    number += cursor.peek();
    cursor.next();
    digits = true;
  }
  if (cursor.peek() == u'.') {
    number += u'.';
    cursor.next();
    while (isDecimal(cursor.peek())) {
      number += cursor.peek();
      cursor.next();
      digits = true;
    }
  }
  if (!digits)
    return 0.0;
  // "D" is written as "e" for the conversion, so "12D2" gives 1200. An exponent without digits is
  // dropped: "5E+" gives 5.
  const QChar e = cursor.peek().toUpper();
  if (e == u'E' || e == u'D') {
    const qsizetype before = cursor.position();
    cursor.next();
    QString exponent = QStringLiteral("e");
    if (cursor.peek() == u'+' || cursor.peek() == u'-') {
      exponent += cursor.peek();
      cursor.next();
    }
    bool expDigits = false;
    while (isDecimal(cursor.peek())) {
      exponent += cursor.peek();
      cursor.next();
      expDigits = true;
    }
    if (expDigits)
      number += exponent;
    else
      cursor.rewind(before);
  }
  bool ok = false;
  // The C locale keeps the point as decimal sign whatever the user's locale is. A value too large
  // for a double fails here and gives 0.
  const double value = QLocale::c().toDouble(number, &ok);
  return ok ? value : 0.0;
}

int16_t toInt16(double value) { return int16_t(checkedRound(value, -32768.0, 32767.0)); }

int32_t toInt32(double value) { return int32_t(checkedRound(value, -2147483648.0, 2147483647.0)); }

uint8_t toByte(double value) { return uint8_t(checkedRound(value, 0.0, 255.0)); }
