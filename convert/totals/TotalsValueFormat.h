// The texts the totals workbook shows for values: money with the scale's
// price decimals, weights with its weight decimals, counts, per cents, half
// hours and dates, in the user's number formats (read when the object is
// made). A value that the formats cannot take keeps its plain text.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/totals/TotalsNumberText.h"
#include "convert/totals/TotalsRecords.h"

#include <ctime>
#include <string>

namespace totals {

class TZ418CNV_EXPORT ValueFormat {
public:
  // The user's default number and currency formats.
  ValueFormat();
  ValueFormat(const NumberStyle& number, const CurrencyStyle& currency);

  void SetPriceDecimals(BYTE decimals) { m_priceDecimals = decimals; }
  BYTE PriceDecimals() const { return m_priceDecimals; }
  void SetWeightDecimals(BYTE decimals) { m_weightDecimals = decimals; }
  BYTE WeightDecimals() const { return m_weightDecimals; }

  // Money in the smallest unit: -12345 with 2 decimals is the user's -123.45.
  std::string Price(LONGLONG value) const;
  // A count: the user's grouping, no decimals.
  std::string Number(LONGLONG value) const;
  // A weight in units of 10^-decimals.
  std::string Weight(LONG value) const;
  // Hundredths of a per cent with two decimals; above limit (when limit > 0): 0.
  std::string Percent(WORD value, int limit) const;
  // The half hour of a slot 0 to 47: "08:30 - 08:59".
  static std::string Period(BYTE slot);

  // Local dates and times in the C library's "%c" form; empty when the time
  // cannot be had. Fields out of their ranges are replaced first
  // (DateCorrectErrors); a null record is the present time.
  static std::string Date(const VELDRA_DATE_AND_TIME* stamp);
  static std::string Date(VELDRADATETIME value);
  static std::string Date(VELDRA_DATE value); // midnight
  static std::string Now();
  static std::string MinDate(); // 1 January 1999 00:00
  static std::string MaxDate(); // 31 December 3000 00:00

  // A year outside 1900 to 3000, a month outside 1 to 12, a day outside 1 to
  // 31, an hour above 23, a minute or second above 59 become the present
  // one; when the local time cannot be had, 0 for date fields and 0xFFFF for
  // time fields.
  static void DateCorrectErrors(VELDRADATETIME& value);
  static void DateCorrectErrors(VELDRA_DATE& value);

private:
  static std::string FormatTm(std::tm tm);

  NumberStyle m_number;
  CurrencyStyle m_currency;
  BYTE m_priceDecimals = 0;
  BYTE m_weightDecimals = 0;
};

} // namespace totals
