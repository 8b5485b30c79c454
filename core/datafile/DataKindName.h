// Names shown for what a data file holds and for whom.
#pragma once
#include "tz418L1_export.h"

#include <string>

// Translation category of the names.
inline constexpr int kFileNamesCategory = 4;

// The translated name of a data-kind letter ("ABCDEFGLPS"); "notSupported"
// for any other.
TZ418L1_EXPORT std::string GetDataKindName(char letter);

// The scale family name of a block data file's scale type: "Q series",
// "HN series", "JR55-JR73", "JR Corbel", "?" for any other.
TZ418L1_EXPORT std::string GetBlockFileFamilyName(int scaleType);
