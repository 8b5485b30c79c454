// The 55-byte header of a block data file (offsets as delivered, after
// escapes are undone).
#pragma once
#include "tz418L1_export.h"
#include "core/datafile/DCUFraming.h"
#include "platform/types/WinTypes.h"

#include <ctime>

namespace dcu {

inline constexpr BYTE kHeaderMark = 0x60;
inline constexpr std::size_t kHeaderMarkOffset = 0;
inline constexpr std::size_t kHeaderFileTypeOffset = 1;
inline constexpr std::size_t kHeaderProductOffset = 2;
inline constexpr std::size_t kHeaderProductSize = 21;
inline constexpr std::size_t kHeaderZerosOffset = 23; // "0000"
inline constexpr std::size_t kHeaderDayOffset = 27;
inline constexpr std::size_t kHeaderMonthOffset = 29;
inline constexpr std::size_t kHeaderYearOffset = 31;
inline constexpr std::size_t kHeaderHourOffset = 35;
inline constexpr std::size_t kHeaderMinuteOffset = 37;
inline constexpr std::size_t kHeaderVersionOffset = 39;
inline constexpr std::size_t kHeaderVersionSize = 16;
static_assert(kHeaderVersionOffset + kHeaderVersionSize == kHeaderSize);

// Fills header with the fields; the names are cut to their fields with room
// for a NUL, the rest is NUL-padded. Date and time come from when (local time).
TZ418L1_EXPORT void BuildDCUHeader(BYTE (&header)[kHeaderSize], BYTE fileType, const char* productName,
                                   const char* versionName, const std::tm& when);

} // namespace dcu
