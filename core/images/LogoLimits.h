// What a scale accepts as a logo: monochrome, uncompressed, at most 448
// pixels wide and 65000 bytes of pixel data. The logo slot control checks
// every bitmap against these before it takes it.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

class CDib;

struct LogoLimits {
  // Colours allowed; -1 lifts the colour and size limits.
  int maxColours = 2;
  int maxWidth = 448;
  DWORD maxImageSize = 65000;
};

// Results of the check (the logo slot control's codes).
inline constexpr int LOGO_OK = 0;
inline constexpr int LOGO_NOT_MONOCHROME = -2; // more colours than allowed, or no colour table
inline constexpr int LOGO_COMPRESSED = -3;
inline constexpr int LOGO_TOO_WIDE = -4;
inline constexpr int LOGO_TOO_BIG = -5;

// The first limit the bitmap breaks, in the order above, or LOGO_OK. After
// LOGO_TOO_WIDE, excessWidth (when given) holds the pixels too many; it is 0
// otherwise.
TZ418L1_EXPORT int CheckLogoLimits(const CDib& dib, const LogoLimits& limits, int* excessWidth = nullptr);
