/*
 * Swaps byte order by shifting, and steps counters that are kept in a file's order. A counter is
 * turned to the PC's order, raised and turned back; ToHost serves both ways because a second swap
 * undoes the first.
 */
#include "core/datafile/ByteOrder.h"

#include <algorithm>
#include <bit>

namespace {

// The counter as the value it stands for in the PC's own order.
template <typename T> T ToHost(T stored, BYTE byteOrder)
{
  return byteOrder == 'N' && std::endian::native == std::endian::little ? SwapEndian(stored) : stored;
}

} // namespace

WORD SwapEndian(WORD value) { return static_cast<WORD>((value << 8) | (value >> 8)); }

DWORD SwapEndian(DWORD value)
{
  return ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8)
         | ((value & 0xFF000000u) >> 24);
}

ULONGLONG SwapEndian(ULONGLONG value)
{
  return (static_cast<ULONGLONG>(SwapEndian(static_cast<DWORD>(value))) << 32)
         | SwapEndian(static_cast<DWORD>(value >> 32));
}

void IncEndianIndex(WORD& counter, BYTE byteOrder)
{
  // On a little-endian PC with 'N', the bytes 00 FF load as 0xFF00, swap to 0x00FF, rise to 0x0100
  // and are stored as 01 00; 0xFFFF wraps to 0.
  counter = ToHost(static_cast<WORD>(ToHost(counter, byteOrder) + 1), byteOrder);
}

void IncEndianIndex(DWORD& counter, BYTE byteOrder)
{
  counter = ToHost(static_cast<DWORD>(ToHost(counter, byteOrder) + 1), byteOrder);
}

void normaliseVariable(void* value, BYTE size)
{
  if (!value || size > 8)
    return;
  auto* bytes = static_cast<unsigned char*>(value);
  std::reverse(bytes, bytes + size);
}
