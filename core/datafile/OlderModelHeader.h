// The headers of the older scale lines' block data files (JR5573, JR8845):
// shorter than the 55-byte header, framed the same way (SOH, the header, STX,
// then the blocks). Offsets as delivered, after escapes are undone.
//
//   JR5573, 24 bytes: [0] 0x60, [1] data-kind letter, [2..15] product name
//     "Veldra JR5573" NUL-padded, [16..23] date DDMMYYYY
//   JR8845, 29 bytes: [0] 0x60, [1] data-kind letter, [2..15] product name
//     "Veldra JR8845" NUL-padded, [16..27] DDMMYYYYHHMM, [28] version digit
#pragma once
#include "core/datafile/FileStart.h"
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <cstddef>

namespace dcu {

inline constexpr std::size_t kJR5573HeaderSize = 24;
inline constexpr std::size_t kJR8845HeaderSize = 29;
inline constexpr std::size_t kOlderHeaderProductOffset = 2;
inline constexpr std::size_t kOlderHeaderProductSize = 14;
inline constexpr std::size_t kOlderHeaderDateOffset = 16;
inline constexpr std::size_t kJR8845HeaderVersionOffset = 28;

} // namespace dcu

// True when the length bytes are an older line's header: the length picks
// the layout (24 JR5573, 29 JR8845), and mark, data-kind letter, digits and
// the product name of that line must all fit. header then gets scale type 3
// or 4 and the letter (no version text); otherwise it is left untouched.
TZ418L1_EXPORT bool ReadOlderModelHeader(const BYTE* bytes, std::size_t length, BLOCKFILEHEADER& header);
