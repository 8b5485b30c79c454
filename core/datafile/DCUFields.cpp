/*
 * Converts the decimal fields of block data files to numbers and back. The readers end in
 * ParseDecimal, which looks at no character past the width it is given, so fields can stand side
 * by side without a NUL between them. The 16-bit and 32-bit writers choose signed or unsigned by
 * the field width and end in Padded; the 64-bit ones hand over to U64toa and S64toa. Nothing is
 * kept between calls, and out must have room for the whole number, even one longer than its field.
 */
#include "core/datafile/DCUFields.h"
#include "platform/vertz418/VersionTables.h"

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
  // The negative side reaches one further: for 32 bits the limit is 2147483647, or 2147483648
  // after a minus. Split into tenth 214748364 and last digit 7 or 8, it lets the loop spot an
  // overflow before multiplying.
  const U limit = negative ? static_cast<U>(std::numeric_limits<T>::max()) + 1
                           : static_cast<U>(std::numeric_limits<T>::max());
  const U tenth = limit / 10;
  const U lastDigit = limit % 10;
  U value = 0;
  bool overflow = false;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    const U digit = static_cast<U>(text[i] - '0');
    if (overflow || value > tenth || (value == tenth && digit > lastDigit))
      overflow = true;
    else
      value = value * 10 + digit;
  }
  if (overflow)
    return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  // The lowest value has no positive counterpart in T, so it is returned directly instead of being
  // negated.
  if (negative)
    return value == limit ? std::numeric_limits<T>::min() : -static_cast<T>(value);
  return static_cast<T>(value);
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// "%0*d"-style text: the sign, then zeros up to width, then the digits.
// Written from the right, two digits at a time, straight into out.
template <typename U>
std::size_t Padded(bool negative, U magnitude, BYTE width, char* out)
{
  int count = 1;
  for (U rest = magnitude; rest >= 10; rest /= 10)
    ++count;
  const int sign = negative ? 1 : 0;
  // Example: -42 at width 6 has two digits and a sign, so length is 6 and the text becomes
  // "-00042".
  const int length = count + sign > width ? count + sign : width;
  char* at = out + length;
  *at = '\0';
  while (magnitude >= 100) {
    const auto pair = static_cast<unsigned>(magnitude % 100) * 2;
    magnitude /= 100;
    *--at = kDigitPairs[pair + 1];
    *--at = kDigitPairs[pair];
  }
  if (magnitude >= 10) {
    const auto pair = static_cast<unsigned>(magnitude) * 2;
    *--at = kDigitPairs[pair + 1];
    *--at = kDigitPairs[pair];
  } else {
    *--at = static_cast<char>('0' + magnitude);
  }
  while (at > out + sign)
    *--at = '0';
  if (negative)
    out[0] = '-';
  // The width is the answer even for a longer text: 12345 at width 3 fills out with "12345" but
  // returns 3, so the field is "123".
  return width;
}

std::size_t Signed(std::int32_t value, BYTE width, char* out)
{
  const bool negative = value < 0;
  // Negating as unsigned keeps -2147483648 defined; its magnitude is 2147483648.
  const std::uint32_t magnitude =
    negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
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
  for (DWORD i = 0; i < n; ++i)
    out[i] = static_cast<BYTE>(ReadAsciiToBinary(text + 3 * static_cast<std::size_t>(i), 3));
  return 3 * n;
}

namespace dcu {

std::size_t FormatBinaryToAscii(DWORD value, BYTE width, char* out)
{
  // The 16-bit widths drop the upper half of value first: 0xFFFF gives "65535" at width 5 and
  // "-00001" at width 6. An unlisted width leaves out untouched.
  switch (width) {
  case 3:
  case 5: return Padded(false, static_cast<std::uint32_t>(static_cast<WORD>(value)), width, out);
  case 4:
  case 6: return Signed(static_cast<std::int16_t>(static_cast<WORD>(value)), width, out);
  case 10: return Padded(false, static_cast<std::uint32_t>(value), width, out);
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
