// The logo area's helpers and the bitmap check.
#include "convert/logo/LogoArea.h"

#include "platform/pressmark/ResolutionFactors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace logo {

namespace {

constexpr std::size_t kSizeFieldOffset = 2;
constexpr LONG kWidestLogo = 448;
constexpr std::uint64_t kPixelRowsPerLimit = 56;

// Each byte is widened to DWORD before its shift, since a byte of 0x80 or more shifted by 24 would
// not fit a signed int. Bytes 36 00 01 00 (hex) give 0x00010036, 65590.
DWORD Le32(const BYTE* p)
{
  return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

} // namespace

DWORD ImageSizeField(std::span<const BYTE> image)
{
  BYTE field[4] = {};
  for (std::size_t i = 0; i < 4 && kSizeFieldOffset + i < image.size(); ++i)
    field[i] = image[kSizeFieldOffset + i];
  return Le32(field);
}

std::size_t AreaImageLength(const LOGOAREA& area)
{
  // A size field of 65590 comes back as 65503, the whole image part of the area.
  return std::min<std::size_t>(ImageSizeField(area.Image), kAreaImageBytes);
}

std::span<const BYTE> AreaImage(const LOGOAREA& area)
{
  // The span points into area and is valid only as long as area is.
  return std::span<const BYTE>(area.Image, AreaImageLength(area));
}

std::string DescriptionText(const LOGO_HEAD& head)
{
  const auto* text = reinterpret_cast<const char*>(head.Description);
  // The bound ends the read at 30 characters even when the field has no NUL.
  return std::string(text, strnlen(text, kDescriptionChars));
}

void SetDescription(LOGO_HEAD& head, const std::string& text)
{
  // Clearing the whole field first leaves its last byte zero, as at most 30 are copied.
  std::memset(head.Description, 0, sizeof head.Description);
  const std::size_t n = std::min(strnlen(text.c_str(), text.size()), kDescriptionChars);
  std::memcpy(head.Description, text.data(), n);
}

void NormaliseDescription(LOGO_HEAD& head)
{
  // The text is a separate copy, so clearing the field cannot lose it.
  SetDescription(head, DescriptionText(head));
}

bool IsValidLogoBitmap(std::span<const BYTE> image)
{
  if (image.size() < sizeof(bmp_template))
    return false;
  bmp_template bmp;
  std::memcpy(&bmp, image.data(), sizeof bmp);
  if (bmp.Signature[0] != 'B' || bmp.Signature[1] != 'M')
    return false;
  if ((bmp.BitsPerPixel[0] | (bmp.BitsPerPixel[1] << 8)) != 1)
    return false;
  const auto width = static_cast<LONG>(Le32(bmp.Width));
  if (width < 1 || width > kWidestLogo)
    return false;
  // Unsigned, and wide enough that no height can wrap the product back into
  // range: a top-down (negative) height is a huge number and fails.
  const std::uint64_t height = Le32(bmp.Height);
  // Rows are padded to whole 32-bit words: width 33 takes 2 words, so 10 rows make 80 bytes.
  const std::uint64_t pixels = std::uint64_t((width + 31) / 32) * height * 4;
  const std::uint64_t limit = kPixelRowsPerLimit * std::uint64_t(prResFactor1 * 6000 / prResFactor2);
  return pixels != 0 && pixels <= limit;
}

} // namespace logo
