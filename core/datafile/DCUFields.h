// Field texts of block data files: the decimal readers (free functions, also
// members of CDCUFile) and the formatting behind the codec's field writers.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>

// A decimal field of width characters (at most 15 are looked at) as the C
// library converts it: leading blanks and a sign accepted, stops at the first
// other character or a NUL; a value outside 32 bits saturates.
TZ418L1_EXPORT LONG ReadAsciiToBinary(const BYTE* text, BYTE width);
// The same for 64 bits, at most 23 characters.
TZ418L1_EXPORT LONGLONG ReadAsciiToBinaryLongLong(const BYTE* text, BYTE width);
// Fills n bytes from n width-3 fields; returns the characters consumed (3n).
TZ418L1_EXPORT DWORD ReadAsciiToArray(const BYTE* text, BYTE* out, DWORD n);

inline LONG ReadAsciiToBinary(const char* text, BYTE width)
{
  return ReadAsciiToBinary(reinterpret_cast<const BYTE*>(text), width);
}
inline LONGLONG ReadAsciiToBinaryLongLong(const char* text, BYTE width)
{
  return ReadAsciiToBinaryLongLong(reinterpret_cast<const BYTE*>(text), width);
}
inline DWORD ReadAsciiToArray(const char* text, BYTE* out, DWORD n)
{
  return ReadAsciiToArray(reinterpret_cast<const BYTE*>(text), out, n);
}

namespace dcu {

// Longest text the formatters produce (a 64-bit value with sign, unpadded
// beyond its width, and the NUL).
inline constexpr std::size_t kFieldTextSize = 32;

// The text of SendBinaryToAscii into out: widths 3 and 5 an unsigned 16-bit
// value, 4 and 6 a signed 16-bit value, 10 unsigned and 11 signed 32-bit,
// zero-padded to the width with any minus sign first. Returns the characters
// to write: the width (the end of a longer number is cut), or 0 for any other
// width.
TZ418L1_EXPORT std::size_t FormatBinaryToAscii(DWORD value, BYTE width, char* out);
// The text of SendBinaryToAsciiLongLong: width 19 unsigned, 20 signed 64-bit.
TZ418L1_EXPORT std::size_t FormatBinaryToAsciiLongLong(ULONGLONG value, BYTE width, char* out);

} // namespace dcu
