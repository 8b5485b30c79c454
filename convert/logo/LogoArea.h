// One logo as the block-file and database generations hold it: a fixed area
// of 65536 bytes with the logo's reference, usage and description and then
// its Windows bitmap file, whose own file-size field says how long it is.
// Every length taken from an image is bounded by what the area (or the bytes
// given) holds, so a damaged header can never make a reader or writer go
// past its buffer.
#pragma once
#include "TZ418CNV_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <span>
#include <string>

namespace logo {

// Usages of a logo (bits of the logo image's usage): the family treats 4 and
// 8 as nutrition-panel logos and 16 as the safe-handling logo.
inline constexpr BYTE kUsageReceiptHeader = 1;
inline constexpr BYTE kUsageReceiptFooter = 2;
inline constexpr BYTE kUsageLargeNutrition = 4;
inline constexpr BYTE kUsageSmallNutrition = 8;
inline constexpr BYTE kUsageSafeHandling = 16;

inline constexpr std::size_t kAreaSize = 65536;
inline constexpr std::size_t kDescriptionBytes = 31;
// Characters of a description: its field keeps a NUL after them.
inline constexpr std::size_t kDescriptionChars = kDescriptionBytes - 1;
inline constexpr std::size_t kHeadSize = 2 + kDescriptionBytes;
// The longest image an area holds, and so the longest logo the family carries.
inline constexpr std::size_t kAreaImageBytes = kAreaSize - kHeadSize;

constexpr bool IsNutritionPanel(BYTE usage)
{
  return usage == kUsageLargeNutrition || usage == kUsageSmallNutrition;
}

constexpr bool IsSafeHandling(BYTE usage)
{
  return usage == kUsageSafeHandling;
}

} // namespace logo

// The reference, usage and description of a logo, as its area starts and as
// the logo header block and the host record carry them. The description's
// bytes after its NUL carry no meaning; they are kept as read.
struct LOGO_HEAD {
  BYTE Reference;
  BYTE Usage;
  BYTE Description[logo::kDescriptionBytes];
};

// One logo: the head, then the bitmap file.
struct LOGOAREA {
  LOGO_HEAD Head;
  BYTE Image[logo::kAreaImageBytes];
};
static_assert(sizeof(LOGO_HEAD) == logo::kHeadSize);
static_assert(sizeof(LOGOAREA) == logo::kAreaSize);

// The start of a Windows bitmap file, as far as the logo check reads it
// (all numbers little-endian).
struct bmp_template {
  BYTE Signature[2]; // "BM"
  BYTE FileSize[4];
  BYTE Reserved[4];
  BYTE PixelOffset[4];
  BYTE HeaderSize[4];
  BYTE Width[4];
  BYTE Height[4];
  BYTE Planes[2];
  BYTE BitsPerPixel[2];
};
static_assert(sizeof(bmp_template) == 30);

namespace logo {

// The bitmap file's own size field (bytes 2 to 5); bytes image does not
// hold count as 0.
TZ418CNV_EXPORT DWORD ImageSizeField(std::span<const BYTE> image);
// How many bytes of an area's image are the logo: its size field, never
// more than the area holds.
TZ418CNV_EXPORT std::size_t AreaImageLength(const LOGOAREA& area);
TZ418CNV_EXPORT std::span<const BYTE> AreaImage(const LOGOAREA& area);

// The description as text: up to its first NUL, at most 30 characters.
TZ418CNV_EXPORT std::string DescriptionText(const LOGO_HEAD& head);
// text into the field: at most 30 characters, then zeros.
TZ418CNV_EXPORT void SetDescription(LOGO_HEAD& head, const std::string& text);
// The field as a zero-terminated text of at most 30 characters, zeros after.
TZ418CNV_EXPORT void NormaliseDescription(LOGO_HEAD& head);

// Whether the bitmap can be a scale logo: signature "BM", one bit a pixel, a
// width from 1 to 448 and a pixel size ((width + 31) / 32 x height x 4) that
// is not 0 and fits the print engine's limit (56 x prResFactor1 x 6000 /
// prResFactor2). An image too short for the header fails.
TZ418CNV_EXPORT bool IsValidLogoBitmap(std::span<const BYTE> image);

} // namespace logo
