// Decimal attribute values and the bound rule of the XML reader. Private to
// the reader (and its tests). Values are compared as sign and magnitude, so
// any text, however long, lands on the right side of any 64-bit bound.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tzxml {

struct DecimalValue {
  bool negative = false;    // never set for zero
  std::uint64_t magnitude = 0;
  bool overflow = false;    // beyond 64 bits: below or above every bound

  // -1, 0 or 1 as this value is below, at or above bound.
  template <typename T>
  int Compare(T bound) const
  {
    bool boundNegative = false;
    if constexpr (std::is_signed_v<T>)
      boundNegative = bound < 0;
    if (overflow)
      return negative ? -1 : 1;
    if (negative != boundNegative)
      return negative ? -1 : 1;
    const std::uint64_t boundMagnitude = boundNegative ? 0 - static_cast<std::uint64_t>(bound)
                                                       : static_cast<std::uint64_t>(bound);
    if (magnitude == boundMagnitude)
      return 0;
    return (magnitude < boundMagnitude) != negative ? -1 : 1;
  }

  // The value as T; only for a value within T's range.
  template <typename T>
  T As() const
  {
    return negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
  }
};

// An optional sign and one or more digits, blanks around them allowed.
inline std::optional<DecimalValue> ParseDecimal(std::string_view text)
{
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  DecimalValue value;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    value.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty())
    return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
      value.overflow = true;
    else if (!value.overflow)
      value.magnitude = value.magnitude * 10 + digit;
  }
  if (value.magnitude == 0 && !value.overflow)
    value.negative = false;
  return value;
}

// The bound rule: missing or unreadable gives the default, beyond a bound that
// bound; the result is always within min..max. True when text's own value was taken.
template <typename T>
bool ApplyBounds(const std::optional<std::string_view>& text, T& out, T def, T min, T max)
{
  if (max < min)
    std::swap(min, max);
  const std::optional<DecimalValue> value = text ? ParseDecimal(*text) : std::nullopt;
  if (!value) {
    out = def < min ? min : max < def ? max : def;
    return false;
  }
  if (value->Compare(min) < 0) {
    out = min;
    return false;
  }
  if (value->Compare(max) > 0) {
    out = max;
    return false;
  }
  out = value->template As<T>();
  return true;
}

// Unbounded: out takes the value only when it fits T.
template <typename T>
bool ApplyType(const std::optional<std::string_view>& text, T& out)
{
  const std::optional<DecimalValue> value = text ? ParseDecimal(*text) : std::nullopt;
  if (!value || value->Compare(std::numeric_limits<T>::min()) < 0 ||
      value->Compare(std::numeric_limits<T>::max()) > 0)
    return false;
  out = value->template As<T>();
  return true;
}

} // namespace tzxml
