// Run-length coding of 8- and 4-bit bitmap rows (compressions 1 and 2). The
// stream is pairs of bytes: a count and a value repeat the value, a zero
// count escapes to end of line (0), end of bitmap (1), a move right and up
// (2, then two bytes) or a stretch of literal pixels (3 to 255, padded to a
// whole 16-bit word). Four-bit values alternate high and low nibble.
//
// Streams come from files, so the decoder trusts none of it: every run,
// literal and move is checked against the bitmap's bounds and the stream's
// length before a byte is read or written.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstddef>
#include <string>
#include <vector>

// Encodes width x height pixel values, one byte each, rows bottom-up as a
// bitmap stores them, in compression BI_RLE8 or BI_RLE4 (for BI_RLE4 only the
// low four bits of a value count). Every row ends with an end of line and the
// stream with an end of bitmap.
TZ418L1_EXPORT std::vector<BYTE> EncodeDibRle(const BYTE* values, int width, int height, DWORD compression);

// Decodes a stream of length bytes into width x height values, one byte each,
// rows bottom-up; pixels the stream moves over or never reaches are 0. An end
// of bitmap may come early; without one the stream must end every row. False
// with a reason in error (and values empty) when the stream is damaged: a run,
// literal or move leaving the bitmap, or data cut short. The caller bounds
// width x height: the result is allocated whole.
TZ418L1_EXPORT bool DecodeDibRle(const BYTE* data, std::size_t length, DWORD compression, int width, int height,
                                 std::vector<BYTE>& values, std::string& error);
