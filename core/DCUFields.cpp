/*
 * Converts numbers to and from the fixed-width decimal text of block fields. Reading runs through
 * one parser that clamps to the result type instead of wrapping. Writing takes the width as a type
 * code: it selects the size and signedness of the value, then pads with zeros so that each field
 * has its exact length.
 */
#include "core/DCUFields.h"
#include "platform/vertz418/VersionTables.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr BYTE kMaxBinaryChars = 15;
constexpr BYTE kMaxLongLongChars = 23;

bool IsBlank(BYTE c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// strtoll over at most n characters, saturating at the limits of T.
template <typename T>
T ParseDecimal(const BYTE* text, std::size_t n)
{
  // A null text reads as 0, as does one without digits.
  if (!text)
    return 0;
  std::size_t i = 0;
  while (i < n && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  using U = unsigned long long;
  // The negative side reaches one further: 2147483648 against 2147483647 for a 32-bit T.
  const U limit = negative ? static_cast<U>(std::numeric_limits<T>::max()) + 1
                           : static_cast<U>(std::numeric_limits<T>::max());
  U value = 0;
  bool overflow = false;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    const U digit = static_cast<U>(text[i] - '0');
    // Tested before multiplying, so value never passes limit. With limit 2147483647 and value
    // 214748364, a 7 still fits and an 8 overflows. Later digits are then skipped without changing
    // the result.
    if (overflow || value > (limit - digit) / 10)
      overflow = true;
    else
      value = value * 10 + digit;
  }
  if (overflow)
    return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  // The magnitude of the minimum does not fit in T, so it can't be cast and negated like the
  // others.
  if (negative)
    return value == limit ? std::numeric_limits<T>::min() : -static_cast<T>(value);
  return static_cast<T>(value);
}

// "%0*d"-style text: the sign, then zeros up to width, then the digits.
std::size_t Padded(bool negative, unsigned long long magnitude, BYTE width, char* out)
{
  // Room for the 20 digits of the largest 64-bit value; to_chars adds no NUL, so the length comes
  // from its end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  char* at = out;
  if (negative)
    *at++ = '-';
  // The sign uses up one place of the width: -5 at width 4 gives "-005".
  const std::size_t used = count + (negative ? 1 : 0);
  if (width > used) {
    std::memset(at, '0', width - used);
    at += width - used;
  }
  std::memcpy(at, digits, count);
  at[count] = '\0';
  return width;
}

std::size_t Signed(long long value, BYTE width, char* out)
{
  const bool negative = value < 0;
  // Negated as unsigned, because negating the smallest long long would overflow.
  const unsigned long long magnitude =
    negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  return Padded(negative, magnitude, width, out);
}

} // namespace

LONG ReadAsciiToBinary(const BYTE* text, BYTE width)
{
  return ParseDecimal<LONG>(text, width < kMaxBinaryChars ? width : kMaxBinaryChars);
}

LONGLONG ReadAsciiToBinaryLongLong(const BYTE* text, BYTE width)
{
  return ParseDecimal<LONGLONG>(text, width < kMaxLongLongChars ? width : kMaxLongLongChars);
}

DWORD ReadAsciiToArray(const BYTE* text, BYTE* out, DWORD n)
{
  // Three characters make one byte: "007255" gives 7 and 255, and the 6 returned is the number of
  // characters used.
  for (DWORD i = 0; i < n; ++i)
    out[i] = static_cast<BYTE>(ReadAsciiToBinary(text + 3 * static_cast<std::size_t>(i), 3));
  return 3 * n;
}

namespace dcu {

std::size_t FormatBinaryToAscii(DWORD value, BYTE width, char* out)
{
  // Widths 4 and 6 take the low 16 bits as signed: 0xFFFF at width 6 becomes "-00001". An unlisted
  // width returns 0 and leaves out untouched.
  switch (width) {
  case 3:
  case 5: return Padded(false, static_cast<WORD>(value), width, out);
  case 4:
  case 6: return Signed(static_cast<std::int16_t>(static_cast<WORD>(value)), width, out);
  case 10: return Padded(false, value, width, out);
  case 11: return Signed(static_cast<std::int32_t>(value), width, out);
  default: return 0;
  }
}

std::size_t FormatBinaryToAsciiLongLong(ULONGLONG value, BYTE width, char* out)
{
  switch (width) {
  case 19: U64toa(value, out, width); return width;
  case 20: S64toa(static_cast<LONGLONG>(value), out, width); return width;
  default: return 0;
  }
}

} // namespace dcu
