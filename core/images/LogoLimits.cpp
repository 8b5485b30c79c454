// The scale's logo limits.
#include "core/images/LogoLimits.h"

#include "core/images/Dib.h"

// Tests colours, compression, width and data size in turn; a maxColours of -1 skips the first and
// last tests, while compression and width still bind.
int CheckLogoLimits(const CDib& dib, const LogoLimits& limits, int* excessWidth)
{
  if (excessWidth)
    *excessWidth = 0;
  const bool limited = limits.maxColours != -1;
  if (limited && (dib.GetColourCount() == 0 || dib.GetColourCount() > limits.maxColours))
    return LOGO_NOT_MONOCHROME;
  if (dib.GetCompression() != 0)
    return LOGO_COMPRESSED;
  if (dib.GetWidth() > limits.maxWidth) {
    // Against 448, a width of 500 reports 52.
    if (excessWidth)
      *excessWidth = dib.GetWidth() - limits.maxWidth;
    return LOGO_TOO_WIDE;
  }
  if (limited && dib.GetImageSize() > limits.maxImageSize)
    return LOGO_TOO_BIG;
  return LOGO_OK;
}
