// The Windows bitmap file layout: a 14-byte file header, a 12-byte core or
// 40-byte info header, a colour table and the pixel rows, all little-endian.
// The layout of a file is worked out from its first bytes and its length, and
// every size, count and offset is checked against that length before any of
// it is used, so a damaged header can never make a reader go past the data.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr DWORD kBmpFileHeaderSize = 14;
inline constexpr DWORD kBmpCoreHeaderSize = 12;
inline constexpr DWORD kBmpInfoHeaderSize = 40;
// Bytes a parser needs to see: the file header and the larger bitmap header.
inline constexpr DWORD kBmpHeadBytes = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// Compression values of the info header.
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

// The 40-byte info header as numbers.
struct DibInfoHeader {
  DWORD biSize = kBmpInfoHeaderSize;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

// Where everything of one bitmap file lies, once checked.
struct BmpLayout {
  DWORD fileSizeField = 0;  // the file header's size field (not trusted for reading)
  DWORD pixelOffsetField = 0;
  DWORD headerSize = 0;     // 12 or 40
  bool core = false;        // the 12-byte form
  LONG width = 0;           // above 0
  LONG height = 0;          // as stored; negative for rows stored top-down
  WORD bitCount = 0;
  DWORD compression = BI_RGB;
  DWORD imageSizeField = 0;
  int colourCount = 0;
  int colourEntrySize = 4;  // 3 in the core form
  std::uint64_t colourTableOffset = 0;
  std::uint64_t pixelOffset = 0;  // where the pixel data is read from
  std::uint64_t pixelLength = 0;

  std::uint64_t ColourTableSize() const { return std::uint64_t(colourCount) * std::uint64_t(colourEntrySize); }
  LONG AbsHeight() const { return height < 0 ? -height : height; }
  bool TopDown() const { return height < 0; }
};

// Bytes of one padded row: rows are padded to whole 32-bit words.
TZ418L1_EXPORT std::uint64_t DibRowStride(std::uint64_t bitCount, std::uint64_t width);

// Works out the layout of a bitmap file of fileLength bytes from its first
// headLength bytes (up to kBmpHeadBytes are looked at). False with a reason in
// error when the header is not one this reader takes or does not fit the file.
TZ418L1_EXPORT bool ParseBmpLayout(const BYTE* head, std::size_t headLength, std::uint64_t fileLength,
                                   BmpLayout& layout, std::string& error);

// Little-endian fields.
inline WORD ReadLe16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
inline DWORD ReadLe32(const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); }
inline void WriteLe16(BYTE* p, WORD v)
{
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}
inline void WriteLe32(BYTE* p, DWORD v)
{
  for (int i = 0; i < 4; ++i)
    p[i] = BYTE(v >> (8 * i));
}

// The 40-byte header to and from its bytes.
TZ418L1_EXPORT void StoreInfoHeader(BYTE* out, const DibInfoHeader& header);
TZ418L1_EXPORT DibInfoHeader LoadInfoHeader(const BYTE* in);

// The 14-byte file header: "BM", file size, two zero words, pixel offset.
TZ418L1_EXPORT void StoreFileHeader(BYTE* out, DWORD fileSize, DWORD pixelOffset);
