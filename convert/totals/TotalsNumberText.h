// A plain decimal text ("-1234.5") laid out in the user's number or currency
// format: grouping, separators, decimals (rounded half away from zero or
// padded with zeros), leading zero, the orders of sign and symbol. The
// styles own their texts, so they may be kept and used on any thread, unlike
// the records of LocaleFormats.h whose texts live in per-thread buffers.
#pragma once
#include "TZ418CNV_export.h"
#include "core/text/LocaleFormats.h"

#include <optional>
#include <string>
#include <string_view>

namespace totals {

struct NumberStyle {
  UINT digits = 2;
  bool leadingZero = true;
  UINT grouping = 3; // as NUMBERFMT::Grouping: 3, 32, 30 or 0
  std::string decimal = ".";
  std::string thousand = ",";
  UINT negativeOrder = 1; // as NUMBERFMT::NegativeOrder
};

struct CurrencyStyle {
  NumberStyle number;
  UINT positiveOrder = 0; // as CURRENCYFMT
  UINT negativeOrder = 1;
  std::string symbol;
};

// The styles of a locale record (LOCALE_USER_DEFAULT: the user's), or the
// C locale's when the locale cannot be read.
TZ418CNV_EXPORT NumberStyle UserNumberStyle(LCID locale = LOCALE_USER_DEFAULT);
TZ418CNV_EXPORT CurrencyStyle UserCurrencyStyle(LCID locale = LOCALE_USER_DEFAULT);

// The text in the style (an amount without a symbol loses the blank that
// would part it from the number); empty when it is not a plain decimal number (an
// optional '-', digits, an optional '.' and digits), as when a field of
// stars stands for a number too wide for its place.
TZ418CNV_EXPORT std::optional<std::string> FormatNumberText(std::string_view text, const NumberStyle& style);
TZ418CNV_EXPORT std::optional<std::string> FormatCurrencyText(std::string_view text, const CurrencyStyle& style);

} // namespace totals
