// Area-weighted resampling of 24-bit pixel rows, for logo thumbnails. Each
// output pixel is the weighted sum of the source pixels it overlaps, per
// colour channel, in 12-bit fixed-point weights (4096 is one whole), so the
// same bitmap always gives the same thumbnail bytes.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstddef>
#include <vector>

// Bytes of a 24-bit row padded to a multiple of 4.
inline std::size_t Bgr24Stride(int width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }

// Resamples src (sourceWidth x sourceHeight, 24-bit padded rows) to
// newWidth x newHeight. Both directions must shrink (or stay) or both grow (or
// stay): a size that shrinks one and grows the other, or any size below 1,
// gives an empty result. Rows keep their order, whichever it is.
TZ418L1_EXPORT std::vector<BYTE> ResampleBgr24(const std::vector<BYTE>& src, int sourceWidth, int sourceHeight,
                                               int newWidth, int newHeight);
