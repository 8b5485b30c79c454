// Byte order of numbers exchanged with scales: a file or scale whose byte-order
// code is 'N' keeps multi-byte numbers in network order (big-endian), any other
// code in the PC's own order.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

TZ418L1_EXPORT WORD SwapEndian(WORD value);
TZ418L1_EXPORT DWORD SwapEndian(DWORD value);
TZ418L1_EXPORT ULONGLONG SwapEndian(ULONGLONG value);

// Adds one to a counter kept in the given byte order.
TZ418L1_EXPORT void IncEndianIndex(WORD& counter, BYTE byteOrder);
TZ418L1_EXPORT void IncEndianIndex(DWORD& counter, BYTE byteOrder);

// Reverses the first size bytes at value in place; sizes above 8 (wider than
// any number in a record) and a null value are left alone.
TZ418L1_EXPORT void normaliseVariable(void* value, BYTE size);
