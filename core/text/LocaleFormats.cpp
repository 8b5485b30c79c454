/*
 * Fills number and currency format records from Qt's locale data. Where QLocale has no matching
 * value, both getters format a sample amount, reduce it to a bare shape and take that shape's
 * position in a pattern list as the order code. Separators and symbol are stored in thread-local
 * buffers that both getters share, and the records only point at them, so the next call on the
 * same thread changes the text behind an earlier record. An unsupported id returns false with the
 * record untouched, while later failures still fill it, using fallback orders and cut text.
 */
#include "core/text/LocaleFormats.h"

#include <QLocale>
#include <QStringList>

#include <cstring>
#include <optional>

namespace {

// Counts bytes of UTF-8 including the terminator, so nine bytes of text fit.
constexpr std::size_t kBufferSize = 10;
thread_local char decimalSeparator[kBufferSize];
thread_local char thousandSeparator[kBufferSize];
thread_local char currencySymbol[kBufferSize];

std::optional<QLocale> LocaleFor(LCID id)
{
  // A default-constructed QLocale follows QLocale::setDefault, so the user default can differ from
  // the system locale.
  QLocale locale;
  switch (id) {
  case LOCALE_USER_DEFAULT:
    break;
  case LOCALE_SYSTEM_DEFAULT:
    locale = QLocale::system();
    break;
  case LOCALE_INVARIANT:
    // The C locale starts with group separators switched off, which the reset of the number
    // options below undoes.
    locale = QLocale::c();
    break;
  default:
    return std::nullopt;
  }
  // The formats are read off formatted samples, which must show the grouping.
  locale.setNumberOptions(QLocale::DefaultNumberOptions);
  return locale;
}

// Copies text into a buffer; false, with the text cut at a character
// boundary, when it does not fit.
bool Store(const QString& text, char* buffer)
{
  const QByteArray utf8 = text.toUtf8();
  std::size_t length = static_cast<std::size_t>(utf8.size());
  const bool fits = length < kBufferSize;
  if (!fits) {
    length = kBufferSize - 1;
    // The byte at length is the first one dropped; while it is a continuation byte, the cut would
    // split a character. Five two-byte characters make 10 bytes: the cut moves from 9 to 8 and
    // keeps four.
    while (length > 0 && (static_cast<unsigned char>(utf8[static_cast<qsizetype>(length)]) & 0xC0) == 0x80)
      --length;
  }
  std::memcpy(buffer, utf8.constData(), length);
  buffer[length] = '\0';
  return fits;
}

// The grouping in the system's text form, read off a long number.
QString GroupingText(const QLocale& locale)
{
  const QString separator = locale.groupSeparator();
  const QString sample = locale.toString(Q_INT64_C(123456789012345));
  if (separator.isEmpty() || !sample.contains(separator))
    return QStringLiteral("0");
  const QStringList groups = sample.split(separator);
  const qsizetype first = groups.last().size();
  if (groups.size() == 2)
    return QString::number(first); // grouped once only
  // The last two groups decide: 123,456,789,012,345 gives "3;0", and 12,34,56,78,90,12,345 gives
  // "3;2;0".
  const qsizetype second = groups[groups.size() - 2].size();
  if (second == first)
    return QStringLiteral("%1;0").arg(first);
  return QStringLiteral("%1;%2;0").arg(first).arg(second);
}

// A formatted sample reduced to its shape: the number becomes "1", the sign
// "-", the currency symbol "$", every kind of space " "; direction marks go.
QString Shape(QString sample, const QString& number, const QLocale& locale, const QString& symbol = QString())
{
  // The number must be formatted with the same decimals as the sample, or it is not found and no
  // pattern matches. "-1,50 €" becomes "-1 $".
  if (!symbol.isEmpty())
    sample.replace(symbol, QStringLiteral("$"));
  sample.replace(locale.negativeSign(), QStringLiteral("-"));
  sample.replace(number, QStringLiteral("1"));
  QString shape;
  for (const QChar c : sample) {
    if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C))
      continue;
    shape += c.isSpace() ? QChar(u' ') : c;
  }
  return shape;
}

// The position is the order code itself, so the patterns must not be rearranged; only an exact
// match counts.
std::optional<UINT> IndexOf(const QString& shape, std::initializer_list<const char16_t*> patterns)
{
  UINT index = 0;
  for (const char16_t* pattern : patterns) {
    if (shape == QString::fromUtf16(pattern))
      return index;
    ++index;
  }
  return std::nullopt;
}

bool LeadingZero(const QLocale& locale) { return locale.toString(0.5, 'f', 1).startsWith(locale.zeroDigit()); }

} // namespace

// "3;0" gives 3, "3;2;0" gives 32, and "3", which has no closing zero and so does not repeat,
// gives 30. Null, empty text and "0" give 0.
UINT GroupingTextToNumber(const char* grouping)
{
  UINT number = 0;
  char last = '\0';
  for (const char* p = grouping ? grouping : ""; *p; ++p) {
    if (*p >= '1' && *p <= '9')
      number = number * 10 + static_cast<UINT>(*p - '0');
    last = *p;
  }
  if (last >= '1' && last <= '9')
    number *= 10;
  return number;
}

bool GetLocaleNumberFormat(LCID id, NUMBERFMT& format)
{
  const std::optional<QLocale> locale = LocaleFor(id);
  if (!locale)
    return false;
  bool ok = true;
  // QLocale has no default number of decimals for plain numbers; two is what
  // nearly every locale of the system gives.
  format.NumDigits = 2;
  format.LeadingZero = LeadingZero(*locale) ? 1 : 0;
  format.Grouping = GroupingTextToNumber(GroupingText(*locale).toLatin1().constData());
  // Using &= keeps the second Store running after the first fails, so neither buffer keeps text
  // from an earlier call.
  ok &= Store(locale->decimalPoint(), decimalSeparator);
  ok &= Store(locale->groupSeparator(), thousandSeparator);
  format.lpDecimalSep = decimalSeparator;
  format.lpThousandSep = thousandSeparator;

  const QString number = locale->toString(1.5, 'f', 1);
  const std::optional<UINT> negative =
      IndexOf(Shape(locale->toString(-1.5, 'f', 1), number, *locale), {u"(1)", u"-1", u"- 1", u"1-", u"1 -"});
  format.NegativeOrder = negative.value_or(1);
  return ok && negative.has_value();
}

bool GetLocaleCurrencyFormat(LCID id, CURRENCYFMT& format)
{
  const std::optional<QLocale> locale = LocaleFor(id);
  if (!locale)
    return false;
  bool ok = true;
  // The currency's own number of decimals shows in a formatted amount.
  const QString one = locale->toCurrencyString(1.0);
  // Without a decimal point the count starts at the end of the text and stays 0.
  const qsizetype point = one.indexOf(locale->decimalPoint());
  UINT digits = 0;
  for (qsizetype i = point < 0 ? one.size() : point + locale->decimalPoint().size(); i < one.size() && one[i].isDigit(); ++i)
    ++digits;
  format.NumDigits = digits;
  format.LeadingZero = LeadingZero(*locale) ? 1 : 0;
  format.Grouping = GroupingTextToNumber(GroupingText(*locale).toLatin1().constData());
  const QString symbol = locale->currencySymbol();
  ok &= !symbol.isEmpty();
  ok &= Store(locale->decimalPoint(), decimalSeparator);
  ok &= Store(locale->groupSeparator(), thousandSeparator);
  ok &= Store(symbol, currencySymbol);
  format.lpDecimalSep = decimalSeparator;
  format.lpThousandSep = thousandSeparator;
  format.lpCurrencySymbol = currencySymbol;

  // With 0 digits 1.5 is rounded, but the sample is rounded too, so the number is still found in
  // it.
  const QString number = locale->toString(1.5, 'f', static_cast<int>(digits));
  const std::optional<UINT> positive =
      IndexOf(Shape(locale->toCurrencyString(1.5), number, *locale, symbol), {u"$1", u"1$", u"$ 1", u"1 $"});
  const std::optional<UINT> negative = IndexOf(
      Shape(locale->toCurrencyString(-1.5), number, *locale, symbol),
      {u"($1)", u"-$1", u"$-1", u"$1-", u"(1$)", u"-1$", u"1-$", u"1$-", u"-1 $", u"-$ 1", u"1 $-", u"$ 1-",
       u"$ -1", u"1- $", u"($ 1)", u"(1 $)"});
  // An unmatched shape falls back to "$1" or "($1)", and the result is false.
  format.PositiveOrder = positive.value_or(0);
  format.NegativeOrder = negative.value_or(0);
  return ok && positive.has_value() && negative.has_value();
}
