// The logo line blocks 'Q' of the block files. A line is one character, the
// number n of image bytes it carries (0 to 45) plus 32, then groups of four
// characters, each group three bytes as four 6-bit values, high bits first,
// each plus 32. An image goes in lines of 45 bytes and a last shorter one;
// a line with n = 0 ends the logo.
//
// Two writers keep the two group counts that files of the generations carry:
// a logo bitmap's lines have the groups their n bytes need, an area's lines
// one group more when n is below 45 (the bytes beyond n are zeros; readers
// ignore them).
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <span>

class CDCUFile;

namespace logo {

inline constexpr std::size_t kLineBytes = 45;
// The most bytes a line's count can name (six bits).
inline constexpr std::size_t kMostLineBytes = 63;

// Writes image as line blocks into the block file out is writing, ending
// with the line of length 0.
TZ418CNV_EXPORT void WriteBitmapLines(CDCUFile& out, std::span<const BYTE> image);
TZ418CNV_EXPORT void WriteAreaLines(CDCUFile& out, std::span<const BYTE> image);

// Copies up to 45 bytes from source into line, stopping at end; their number.
TZ418CNV_EXPORT std::size_t ReadAUUEnBlock(const BYTE* source, BYTE* line, const BYTE* end);

// One line's bytes: its count (0 ends the logo) and the bytes. False when the
// block holds fewer groups than its count needs (nothing is taken).
struct DecodedLine {
  std::size_t count = 0;
  BYTE bytes[kMostLineBytes] = {};
};
TZ418CNV_EXPORT bool DecodeLine(const BYTE* data, std::size_t length, DecodedLine& line);

} // namespace logo
