// Zero-padded decimal texts of 64-bit values for the block-file fields.
#include "platform/vertz418/VersionTables.h"

#include <charconv>
#include <cstring>

namespace {

// Writes sign and digits so that the whole text is at least width wide, the
// zeros between the sign and the digits, as "%0*lld" does.
char* PadDigits(bool negative, const char* digits, std::size_t digitCount, char* buffer, BYTE width)
{
  char* out = buffer;
  if (negative)
    *out++ = '-';
  const std::size_t used = digitCount + (negative ? 1 : 0);
  if (width > used) {
    std::memset(out, '0', width - used);
    out += width - used;
  }
  std::memcpy(out, digits, digitCount);
  out[digitCount] = '\0';
  return buffer;
}

} // namespace

char* S64toa(LONGLONG value, char* buffer, BYTE width)
{
  if (!buffer)
    return nullptr;
  // The magnitude as unsigned, so that the lowest value has one too.
  const bool negative = value < 0;
  const ULONGLONG magnitude = negative ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  return PadDigits(negative, digits, static_cast<std::size_t>(end - digits), buffer, width);
}

char* U64toa(ULONGLONG value, char* buffer, BYTE width)
{
  if (!buffer)
    return nullptr;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return PadDigits(false, digits, static_cast<std::size_t>(end - digits), buffer, width);
}
