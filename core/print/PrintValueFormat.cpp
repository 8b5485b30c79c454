#include "core/print/PrintValueFormat.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// For the scale's Greek character set.
constexpr const char* kGreekMonthNames[12] = {"IAM", "UEB", "LAQ", "APQ", "LAI", "IOTM",
                                              "IOTK", "ATC", "REP", "OJS", "MOE", "DEJ"};
// Shown in place of a month name when the month is not 1 to 12; no longer than a name.
constexpr const char* kUnknownMonth = "***";

constexpr unsigned kBigStringMaxWidth = 19;
constexpr char kEscape = 27;

void CopyOut(char* out, const std::string& text) { std::memcpy(out, text.c_str(), text.size() + 1); }

// The digits of magnitude with at least minDigits digits (zeros in front), an
// optional sign before them, and blanks in front up to width. Empty when the
// number needs more than width characters.
std::string RightAligned(ULONGLONG magnitude, bool sign, size_t minDigits, size_t width)
{
  std::string text = std::to_string(magnitude);
  if (text.size() < minDigits)
    text.insert(0, minDigits - text.size(), '0');
  if (sign)
    text.insert(0, 1, '-');
  if (text.size() > width)
    return std::string();
  text.insert(0, width - text.size(), ' ');
  return text;
}

int ThousandsSeparatorCount(ULONGLONG magnitude)
{
  if (magnitude >= 1000000000ULL)
    return 3;
  if (magnitude >= 1000000ULL)
    return 2;
  return magnitude >= 1000ULL ? 1 : 0;
}

ULONGLONG Magnitude(LONGLONG value)
{
  // Through unsigned arithmetic, so the most negative value has a magnitude too.
  return value < 0 ? 0ULL - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
}

} // namespace

void FormatPrnPrice(char* out, LONGLONG value, BYTE decimals, const char* currency, BYTE width, char decimalPoint,
                    BYTE groupThousands, BYTE showZeroAsNegative)
{
  if (!out)
    return;
  const ULONGLONG magnitude = Magnitude(value);
  const bool negative = value < 0 || (value == 0 && showZeroAsNegative);
  const bool withCurrency = currency && *currency;
  const int separators = groupThousands ? ThousandsSeparatorCount(magnitude) : 0;
  const size_t insertions = decimals > 0 ? 1 : static_cast<size_t>(separators);
  // With a currency the number is laid out one wider than the field: the
  // blank that becomes the grave accent.
  const size_t digitsWidth = withCurrency ? (width == 8 ? 10u : width + 3u) + 1u : width;

  // Without a currency the sign takes the blank before the digits; a field
  // with no blank left shows stars rather than drop a digit for the sign.
  std::string text = RightAligned(magnitude, negative && !withCurrency, decimals + 1u, digitsWidth);
  if (text.empty()) {
    CopyOut(out, std::string(digitsWidth + insertions, '*'));
    return;
  }
  if (decimals > 0) {
    text.insert(text.size() - decimals, 1, decimalPoint);
  } else {
    const char separator = decimalPoint == '.' ? ',' : '.';
    // From the right, so each position still counts in the original digits.
    const size_t length = text.size();
    for (int k = 1; k <= separators; ++k)
      text.insert(length - 3u * static_cast<size_t>(k), 1, separator);
  }

  if (withCurrency) {
    const size_t blank = text.find_last_of(' ');
    const size_t currencyLength = std::strlen(currency);
    if (blank != std::string::npos && currencyLength + (negative ? 1u : 0u) <= blank) {
      text[blank] = '`';
      text.replace(blank - currencyLength, currencyLength, currency);
      if (negative)
        text[blank - currencyLength - 1] = '-';
    } else if (blank != std::string::npos && negative) {
      // No room for the currency before the field's start: the sign alone,
      // just before the digits, so the price keeps its sign.
      text[blank] = '-';
    } else if (negative) {
      // No blank left for the sign: a price shown without it would be wrong.
      text.assign(text.size(), '*');
    }
  }
  CopyOut(out, text);
}

void FormatPrnWeight(BYTE unit, char* out, LONG weight, BYTE showUnit, BYTE width, BYTE positionPrefix,
                     char decimalPoint)
{
  if (!out)
    return;
  const bool negative = weight < 0;
  const ULONGLONG magnitude = Magnitude(weight);
  std::string text;
  char part[32];

  if (unit == 1) {
    const unsigned poundDigits = width == 8 ? 5 : 2;
    if (positionPrefix) {
      const unsigned offset = width == 8 ? (showUnit ? 80 : 20) : 60;
      std::snprintf(part, sizeof part, "\t%04u", 318 - 12 * poundDigits - offset);
      text += part;
    }
    const std::string pounds = RightAligned(magnitude / 128, negative, 1, poundDigits);
    text += pounds.empty() ? std::string(poundDigits, '*') : pounds;
    text += showUnit ? "`lb`" : " ";
    // The printer draws the eighths as a small fraction between ESC f and ESC D.
    std::snprintf(part, sizeof part, "%2u%cf%u%cD", static_cast<unsigned>(magnitude % 128 / 8), kEscape,
                  static_cast<unsigned>(magnitude % 8), kEscape);
    text += part;
    if (showUnit)
      text += "`oz";
    CopyOut(out, text);
    return;
  }

  const bool pounds = unit == 2 || unit == 3;
  const unsigned decimals = pounds ? 2 : 3;
  if (positionPrefix) {
    // Wide fields would give a negative position; the printer's left edge is 0.
    const int position = std::max(0, 315 - 12 * static_cast<int>(width));
    std::snprintf(part, sizeof part, "\t%04d", position);
    text += part;
  }
  const std::string number = RightAligned(magnitude, negative, decimals + 1, width);
  if (number.empty()) {
    text += std::string(width + 1u, '*');
  } else {
    text += number;
    text.insert(text.size() - decimals, 1, decimalPoint);
  }
  if (showUnit)
    text += pounds ? " lb" : " kg";
  CopyOut(out, text);
}

void FormatDate(char* out, const VELDRA_DATE* date, BYTE order, BYTE monthAsName, BYTE pointSeparator,
                BYTE greekNames)
{
  if (!out || !date || order > 5)
    return;
  const char separator = pointSeparator ? '.' : '-';
  // The numbers are unsigned 16-bit; printed as such, a year above 32767 stays positive.
  const unsigned day = date->day;
  const unsigned month = date->month;
  const unsigned year = order <= 2 ? date->year % 100u : date->year;
  const bool dayFirst = order == 0 || order == 3;
  const bool monthFirst = order == 1 || order == 4;
  const unsigned first = dayFirst ? day : year;
  const unsigned last = dayFirst ? year : day;

  char text[32];
  if (monthAsName) {
    const char* name = kUnknownMonth;
    if (month >= 1 && month <= 12)
      name = (greekNames ? kGreekMonthNames : kMonthNames)[month - 1];
    if (monthFirst)
      std::snprintf(text, sizeof text, "%s%c%02u%c%02u", name, separator, day, separator, year);
    else
      std::snprintf(text, sizeof text, "%02u%c%s%c%02u", first, separator, name, separator, last);
  } else if (monthFirst) {
    std::snprintf(text, sizeof text, "%02u%c%02u%c%02u", month, separator, day, separator, year);
  } else {
    std::snprintf(text, sizeof text, "%02u%c%02u%c%02u", first, separator, month, separator, last);
  }
  CopyOut(out, text);
}

std::string GetBigString(ULONGLONG value, BYTE width, BOOL fillWithBlanks)
{
  const int fieldWidth = static_cast<int>(std::min<unsigned>(width, kBigStringMaxWidth));
  char text[32];
  const auto number = static_cast<std::uint64_t>(value);
  if (fillWithBlanks)
    std::snprintf(text, sizeof text, "%*" PRIu64, fieldWidth, number);
  else
    std::snprintf(text, sizeof text, "%0*" PRIu64, fieldWidth, number);
  return text;
}

std::string ReportTimeStamp()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  return std::strftime(text, sizeof text, "%x %X", &local) > 0 ? std::string(text) : std::string();
}
