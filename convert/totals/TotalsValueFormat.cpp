/*
 * Builds each value as plain text with '.' as the decimal point, then lets the user's number or
 * currency style reshape it; when the style formatter gives no result, the plain text is the
 * answer. The date functions take another path: they replace fields out of range, convert to a
 * std::tm and print that through FormatTm. They are static and use nothing of the object, whereas
 * Price and Weight depend on decimals that start at 0 and must be set before the first call.
 */
#include "convert/totals/TotalsValueFormat.h"

#include "core/print/PrintValueFormat.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>

namespace totals {

namespace {

constexpr BYTE kPriceWidth = 20;
constexpr int kWeightWidth = 10;
// Lies above the highest hour, minute and second, so it cannot be mistaken for a real time; Date
// tests for it after the correction.
constexpr WORD kNoTimeField = 0xFFFF;

std::string WithoutLeadingBlanks(const std::string& text)
{
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::optional<std::tm> LocalNow()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own structure, so no static buffer is shared between threads.
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
    return std::nullopt;
  return local;
}

// An empty now means that the local time could not be had; the fallback is then stored instead.
void Correct(WORD& field, bool bad, std::optional<int> now, WORD fallback)
{
  if (bad)
    field = now ? static_cast<WORD>(*now) : fallback;
}

std::tm TmOf(const VELDRADATETIME& v)
{
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  tm.tm_year = v.year - 1900;
  tm.tm_mon = v.month - 1;
  tm.tm_mday = v.day;
  tm.tm_hour = v.hour;
  tm.tm_min = v.minute;
  tm.tm_sec = v.second;
  // Lets mktime find out whether daylight saving applies on that date; a fixed 0 would move summer
  // times by an hour.
  tm.tm_isdst = -1;
  return tm;
}

} // namespace

ValueFormat::ValueFormat() : ValueFormat(UserNumberStyle(), UserCurrencyStyle()) {}

ValueFormat::ValueFormat(const NumberStyle& number, const CurrencyStyle& currency)
  : m_number(number), m_currency(currency)
{
}

std::string ValueFormat::Price(LONGLONG value) const
{
  char field[64];
  FormatPrnPrice(field, value, m_priceDecimals, "", kPriceWidth, '.', 0, 0);
  const std::string plain = WithoutLeadingBlanks(field);
  // Works on a copy, so the member keeps its symbol; the cells show the amount alone, as the
  // titles carry the currency.
  CurrencyStyle style = m_currency;
  style.number.digits = m_priceDecimals;
  style.symbol.clear();
  return FormatCurrencyText(plain, style).value_or(plain);
}

std::string ValueFormat::Number(LONGLONG value) const
{
  const std::string plain = std::to_string(value);
  NumberStyle style = m_number;
  style.digits = 0;
  return FormatNumberText(plain, style).value_or(plain);
}

std::string ValueFormat::Weight(LONG value) const
{
  // At least decimals + 1 digits, so a point always has a digit before it.
  const int decimals = m_weightDecimals;
  // The first call only measures, the second one writes. With 3 decimals the value 5 is printed as
  // 0005 after six blanks, and the point goes in before the last three digits: 0.005.
  const int length = std::snprintf(nullptr, 0, "%*.*" PRId32, kWeightWidth, decimals + 1, value);
  std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%*.*" PRId32, kWeightWidth, decimals + 1, value);
  // Drops the terminating zero that snprintf needed room for, so that the point is counted from
  // the last digit.
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  if (decimals > 0)
    text.insert(text.size() - static_cast<std::size_t>(decimals), 1, '.');
  text = WithoutLeadingBlanks(text);
  NumberStyle style = m_number;
  style.digits = static_cast<UINT>(decimals);
  return FormatNumberText(text, style).value_or(text);
}

std::string ValueFormat::Percent(WORD value, int limit) const
{
  if (limit > 0 && value > limit)
    value = 0;
  // Whole per cents and hundredths are split by 100: 1250 gives 12.50 and 5 gives 00.05.
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d", value / 100, value % 100);
  NumberStyle style = m_number;
  style.digits = 2;
  return FormatNumberText(text, style).value_or(text);
}

std::string ValueFormat::Period(BYTE slot)
{
  // Two slots make an hour, the odd one being its second half: 16 gives 08:00 - 08:29 and 17 gives
  // 08:30 - 08:59.
  const int hour = slot / 2;
  const int minute = slot % 2 != 0 ? 30 : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d - %02d:%02d", hour, minute, hour, minute + 29);
  return text;
}

// Taken by value because mktime rewrites its argument: a day that the month does not have rolls
// over, so 31 April prints as 1 May.
std::string ValueFormat::FormatTm(std::tm tm)
{
  // mktime fills in the weekday "%c" shows and tells a time that cannot be.
  if (std::mktime(&tm) == static_cast<std::time_t>(-1))
    return {};
  char text[128];
  // strftime returns 0 when the text does not fit, which makes the result empty.
  const std::size_t length = std::strftime(text, sizeof text, "%c", &tm);
  return std::string(text, length);
}

std::string ValueFormat::Date(const VELDRA_DATE_AND_TIME* stamp)
{
  if (stamp == nullptr)
    return Now();
  VELDRADATETIME value{stamp->date.day, stamp->date.month, stamp->date.year,
                       stamp->hour,     stamp->minute,     stamp->second};
  return Date(value);
}

std::string ValueFormat::Date(VELDRADATETIME value)
{
  // Must come before the test below: a 0xFFFF that was passed in is replaced by the present time,
  // and one found afterwards means that the clock could not be read.
  DateCorrectErrors(value);
  if (value.hour == kNoTimeField || value.minute == kNoTimeField || value.second == kNoTimeField)
    return {};
  return FormatTm(TmOf(value));
}

std::string ValueFormat::Date(VELDRA_DATE value)
{
  DateCorrectErrors(value);
  return FormatTm(TmOf(VELDRADATETIME{value.day, value.month, value.year, 0, 0, 0}));
}

std::string ValueFormat::Now()
{
  const std::optional<std::tm> now = LocalNow();
  return now ? FormatTm(*now) : std::string();
}

std::string ValueFormat::MinDate()
{
  return FormatTm(TmOf(VELDRADATETIME{1, 1, 1999, 0, 0, 0}));
}

std::string ValueFormat::MaxDate()
{
  return FormatTm(TmOf(VELDRADATETIME{31, 12, 3000, 0, 0, 0}));
}

void ValueFormat::DateCorrectErrors(VELDRA_DATE& value)
{
  const std::optional<std::tm> now = LocalNow();
  // The offset turns a std::tm field into its calendar number, for example tm_mon 5 plus 1 for
  // June.
  const auto part = [&](int std::tm::*field, int offset) -> std::optional<int> {
    if (!now)
      return std::nullopt;
    return (*now).*field + offset;
  };
  // Each field is judged and replaced alone: 31.13.2020 corrected in June becomes 31.6.2020.
  // Whether the day exists in that month is not tested here.
  Correct(value.year, value.year < 1900 || value.year > 3000, part(&std::tm::tm_year, 1900), 0);
  Correct(value.month, value.month == 0 || value.month > 12, part(&std::tm::tm_mon, 1), 0);
  Correct(value.day, value.day == 0 || value.day > 31, part(&std::tm::tm_mday, 0), 0);
}

void ValueFormat::DateCorrectErrors(VELDRADATETIME& value)
{
  // The date fields go through the overload for dates, so both record types keep the same ranges.
  VELDRA_DATE date{value.day, value.month, value.year};
  DateCorrectErrors(date);
  value.day = date.day;
  value.month = date.month;
  value.year = date.year;
  const std::optional<std::tm> now = LocalNow();
  const auto part = [&](int std::tm::*field) -> std::optional<int> {
    if (!now)
      return std::nullopt;
    return (*now).*field;
  };
  Correct(value.hour, value.hour > 23, part(&std::tm::tm_hour), kNoTimeField);
  Correct(value.minute, value.minute > 59, part(&std::tm::tm_min), kNoTimeField);
  Correct(value.second, value.second > 59, part(&std::tm::tm_sec), kNoTimeField);
}

} // namespace totals
