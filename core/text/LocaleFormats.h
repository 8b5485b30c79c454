// The user's number and currency formats, in the records that the number
// formatting of printed values and workbooks takes (filled from QLocale).
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

// A locale: the user's default (QLocale(), which follows QLocale::setDefault),
// the system's, or the invariant C locale. Other numbers are not known here.
inline constexpr LCID LOCALE_INVARIANT = 0x007F;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Grouping is the group sizes as one number: 3 every three digits, 32 three
// then twos, 30 three once; 0 no grouping.
// NegativeOrder: 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
struct NUMBERFMT {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  char* lpDecimalSep;
  char* lpThousandSep;
  UINT NegativeOrder;
};

// PositiveOrder: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
// NegativeOrder: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
// 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
// 13 "1- $", 14 "($ 1)", 15 "(1 $)".
struct CURRENCYFMT {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  char* lpDecimalSep;
  char* lpThousandSep;
  UINT NegativeOrder;
  UINT PositiveOrder;
  char* lpCurrencySymbol;
};

// Fill the record from the locale. The separators and the currency symbol
// (UTF-8) lie in buffers of 10 bytes that both functions share, one set per
// thread: each call overwrites the texts the previous call of the thread gave.
// True only when every item could be read (one that does not fit its buffer,
// or a locale without a currency symbol, gives false).
TZ418L1_EXPORT bool GetLocaleNumberFormat(LCID locale, NUMBERFMT& format);
TZ418L1_EXPORT bool GetLocaleCurrencyFormat(LCID locale, CURRENCYFMT& format);

// A grouping text "3;2;0" as the record's number: each digit 1 to 9 in
// order, and a 0 more when the last digit is not 0 ("3;2;0" 32, "3;0" 3, "3" 30).
TZ418L1_EXPORT UINT GroupingTextToNumber(const char* grouping);
