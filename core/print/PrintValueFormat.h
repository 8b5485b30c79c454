// Prices, weights, dates and long numbers as the fixed-width texts that the
// scales print: for the label designer's example fields and the totals reports.
// The caller's buffer holds the field, the characters inserted into it and a
// NUL; a value too wide for its field, or a negative one with no room left for
// its sign, is shown as '*' over the whole field rather than written past it
// or printed wrong.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <string>

// A date of the older product line, as kept in scale records.
struct VELDRA_DATE {
  WORD day;   // 1 to 31
  WORD month; // 1 to 12
  WORD year;  // four digits
};
static_assert(sizeof(VELDRA_DATE) == 6, "VELDRA_DATE is three 16-bit numbers");

// A price in the smallest currency unit, right-aligned in width characters with
// at least decimals + 1 digits and the decimal point (or, without decimals, the
// thousands separators) inserted. With a currency text the field is width + 3
// (10 for width 8) and the currency is joined to the number by a grave accent;
// a currency with no room before the number is left out.
TZ418L1_EXPORT void FormatPrnPrice(char* out, LONGLONG value, BYTE decimals, const char* currency, BYTE width,
                                   char decimalPoint, BYTE groupThousands, BYTE showZeroAsNegative);

// A weight: unit 1 is pounds, ounces and eighths of an ounce (value = pounds *
// 128 + ounces * 8 + eighths); units 2 and 3 are pounds with 2 decimals; any
// other unit is kilograms with 3 decimals. The position prefix is a TAB and a
// four-digit printer position.
TZ418L1_EXPORT void FormatPrnWeight(BYTE unit, char* out, LONG weight, BYTE showUnit, BYTE width,
                                    BYTE positionPrefix, char decimalPoint);

// A date in one of six orders: 0/3 day month year, 1/4 month day year, 2/5 year
// month day; orders 0 to 2 give the year in two digits. A month outside 1 to 12
// has "***" for its name. Any other order leaves out untouched.
TZ418L1_EXPORT void FormatDate(char* out, const VELDRA_DATE* date, BYTE order, BYTE monthAsName,
                               BYTE pointSeparator, BYTE greekNames);

// The value in at least width characters (at most 19), filled with blanks or zeros.
TZ418L1_EXPORT std::string GetBigString(ULONGLONG value, BYTE width, BOOL fillWithBlanks);

// The local date and time as reports head their pages ("%x %X").
TZ418L1_EXPORT std::string ReportTimeStamp();
