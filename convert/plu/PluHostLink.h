// The search key of the PLU host messages (41 bytes after the command
// header): the range of PLU numbers a read or clear covers and, in reads,
// the index of the record wanted, which each reply's key gives back for the
// record it carries.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/layout/RecordLayout.h"
#include "platform/types/WinTypes.h"

#include <vector>

namespace plu {

struct SEARCH_KEY {
  ULONGLONG LowestPLU;
  ULONGLONG HighestPLU;
  DWORD RecordIndex;
  BYTE Tag; // 'c'
};

inline constexpr BYTE kSearchKeyTag = 'c';

// 8 + 8, 16 zero, 4, 4 zero, 1: 41 bytes; numbers in the link's byte order.
TZ418CNV_EXPORT const reclayout::Layout& SearchKeyLayout();
// Every PLU: from 1 to the highest product number (9999999999999) under
// the department limit in bits 56 to 63; the record index given.
TZ418CNV_EXPORT SEARCH_KEY MaxRangeKey(BYTE departmentLimit, DWORD recordIndex = 0);
// The key's 41 bytes in a byte order.
TZ418CNV_EXPORT std::vector<BYTE> PackSearchKey(const SEARCH_KEY& key, char order);

} // namespace plu
