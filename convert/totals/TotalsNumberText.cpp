/*
 * Formats decimal texts digit by digit as strings, so no value passes through a floating-point
 * type and its length is not bound by a numeric type. A text is first split into sign, integer and
 * fraction digits, then rounded or padded, grouped and joined into a magnitude, and last set into
 * a sign and symbol pattern picked by the style's order number. A text that does not parse, or a
 * needed order number outside its table, gives an empty optional. The style readers fill these
 * styles from the locale and fall back to the defaults of the structs.
 */
#include "convert/totals/TotalsNumberText.h"

#include <cctype>
#include <vector>

namespace totals {

namespace {

struct Parsed {
  bool negative = false;
  std::string integer;  // at least one digit
  std::string fraction;
};

std::optional<Parsed> Parse(std::string_view text)
{
  Parsed p;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    p.negative = true;
    ++i;
  }
  // The cast matters: isdigit is undefined for a negative char value.
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    p.integer += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      p.fraction += text[i++];
  }
  // Leftover characters refuse the text, as do "", "-" and "."; "5." and ".5" pass.
  if (i != text.size() || (p.integer.empty() && p.fraction.empty()))
    return std::nullopt;
  // Magnitude counts on at least one integer digit when it computes size() - 1.
  if (p.integer.empty())
    p.integer = "0";
  return p;
}

// Adds one to the last digit of the integer and fraction digits together.
void RoundUp(std::string& integer, std::string& fraction)
{
  for (std::size_t i = fraction.size(); i-- > 0;) {
    if (fraction[i] != '9') {
      ++fraction[i];
      return;
    }
    fraction[i] = '0';
  }
  for (std::size_t i = integer.size(); i-- > 0;) {
    if (integer[i] != '9') {
      ++integer[i];
      return;
    }
    integer[i] = '0';
  }
  // Reached only when every digit was 9: "9" and "99" have become "0" and "00", and the new digit
  // makes "10" and "00".
  integer.insert(integer.begin(), '1');
}

// The group sizes from the right: 32 is 3 then 2s, 30 is 3 once, 3 every 3.
std::string Grouped(const std::string& digits, UINT grouping, const std::string& separator)
{
  std::vector<std::size_t> sizes;
  // Digits come off the right and go in at the front, so 32 gives {3, 2} and 1234567 becomes
  // 12,34,567.
  for (UINT g = grouping; g > 0; g /= 10)
    sizes.insert(sizes.begin(), g % 10);
  bool repeat = true;
  // A final 0 stops the repeat: with 30, 1234567 becomes 1234,567.
  if (!sizes.empty() && sizes.back() == 0) {
    sizes.pop_back();
    repeat = false;
  }
  if (sizes.empty() || sizes.front() == 0)
    return digits;
  std::string out;
  std::size_t left = digits.size();
  std::size_t group = 0;
  while (left > 0) {
    std::size_t size = group < sizes.size() ? sizes[group] : (repeat ? sizes.back() : left);
    if (size == 0 || size > left)
      size = left;
    out.insert(0, digits.substr(left - size, size));
    left -= size;
    ++group;
    if (left > 0)
      out.insert(0, separator);
  }
  return out;
}

// The magnitude in the style and whether it is below zero after rounding.
std::optional<std::pair<std::string, bool>> Magnitude(std::string_view text, const NumberStyle& style)
{
  const std::optional<Parsed> p = Parse(text);
  if (!p)
    return std::nullopt;
  std::string integer = p->integer;
  std::string fraction = p->fraction;
  if (fraction.size() > style.digits) {
    // The first dropped digit alone decides: with two digits, "1.995" drops a 5 and carries to
    // "2.00".
    const bool up = fraction[style.digits] >= '5';
    fraction.resize(style.digits);
    if (up)
      RoundUp(integer, fraction);
  }
  // The fraction is no longer than style.digits by now, so the unsigned subtraction cannot wrap.
  fraction.append(style.digits - fraction.size(), '0');
  // Strips leading zeros but keeps the last digit, so "000" leaves "0".
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));

  // Tested after rounding, so "-0.004" at two digits becomes 0.00 without a sign.
  bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
  // The zero is dropped only if decimals follow; otherwise the result would be empty.
  std::string out = integer == "0" && !style.leadingZero && !fraction.empty()
                      ? std::string()
                      : Grouped(integer, style.grouping, style.thousand);
  if (!fraction.empty())
    out += style.decimal + fraction;
  return std::make_pair(out, p->negative && !zero);
}

// Without a symbol the blank that parts it from the number goes with it.
std::string Pattern(std::string pattern, const std::string& number, const std::string& symbol)
{
  if (symbol.empty()) {
    for (const char* spaced : {"$ ", " $"})
      if (const std::size_t at = pattern.find(spaced); at != std::string::npos)
        pattern.erase(at, 2);
  }
  std::string out;
  for (const char c : pattern) {
    // One pass over the pattern, so a '1' or '$' inside the inserted number or symbol is not
    // replaced again.
    if (c == '1')
      out += number;
    else if (c == '$')
      out += symbol;
    else
      out += c;
  }
  return out;
}

// The position in each table is the order number of NUMBERFMT or CURRENCYFMT, so entries must not
// be reordered.
constexpr const char* kNumberNegative[] = {"(1)", "-1", "- 1", "1-", "1 -"};
constexpr const char* kCurrencyPositive[] = {"$1", "1$", "$ 1", "1 $"};
constexpr const char* kCurrencyNegative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                                             "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};

template <std::size_t N>
const char* PatternAt(const char* const (&patterns)[N], UINT order)
{
  return order < N ? patterns[order] : nullptr;
}

} // namespace

NumberStyle UserNumberStyle(LCID locale)
{
  NUMBERFMT format{};
  NumberStyle style;
  if (!GetLocaleNumberFormat(locale, format))
    return style;
  style.digits = format.NumDigits;
  style.leadingZero = format.LeadingZero != 0;
  style.grouping = format.Grouping;
  // Assigning to std::string copies the text out of the buffer the record points to.
  style.decimal = format.lpDecimalSep;
  style.thousand = format.lpThousandSep;
  style.negativeOrder = format.NegativeOrder;
  return style;
}

CurrencyStyle UserCurrencyStyle(LCID locale)
{
  // Zeroed so that pointers the call leaves unset stay null for the test below, since a
  // std::string must not be assigned a null pointer.
  CURRENCYFMT format{};
  CurrencyStyle style;
  // A locale without a currency symbol still has its amounts' layout.
  GetLocaleCurrencyFormat(locale, format);
  if (format.lpDecimalSep == nullptr || format.lpThousandSep == nullptr || format.lpCurrencySymbol == nullptr)
    return style;
  style.number.digits = format.NumDigits;
  style.number.leadingZero = format.LeadingZero != 0;
  style.number.grouping = format.Grouping;
  style.number.decimal = format.lpDecimalSep;
  style.number.thousand = format.lpThousandSep;
  style.positiveOrder = format.PositiveOrder;
  style.negativeOrder = format.NegativeOrder;
  style.symbol = format.lpCurrencySymbol;
  return style;
}

std::optional<std::string> FormatNumberText(std::string_view text, const NumberStyle& style)
{
  const auto magnitude = Magnitude(text, style);
  if (!magnitude)
    return std::nullopt;
  // Negative order is looked up only for negative results, so a bad one does not affect the
  // others.
  if (!magnitude->second)
    return magnitude->first;
  const char* pattern = PatternAt(kNumberNegative, style.negativeOrder);
  if (!pattern)
    return std::nullopt;
  return Pattern(pattern, magnitude->first, std::string());
}

std::optional<std::string> FormatCurrencyText(std::string_view text, const CurrencyStyle& style)
{
  const auto magnitude = Magnitude(text, style.number);
  if (!magnitude)
    return std::nullopt;
  // With symbol "$" and negative order 0, "-1234.5" in the default number style becomes
  // "($1,234.50)".
  const char* pattern = magnitude->second ? PatternAt(kCurrencyNegative, style.negativeOrder)
                                          : PatternAt(kCurrencyPositive, style.positiveOrder);
  if (!pattern)
    return std::nullopt;
  return Pattern(pattern, magnitude->first, style.symbol);
}

} // namespace totals
