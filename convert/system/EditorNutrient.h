// A nutrient definition as the support tool's nutrient editor keeps it (the
// record of the database generations): units, decimal places, RDA and name,
// whether it is shown relative to the RDA, two thresholds and three guide
// messages.
#pragma once
#include "platform/types/WinTypes.h"

#include <string>

namespace sysdata {

// The 36-byte fixed part.
struct JUST_NUTRI {
  BYTE unitsCode;
  BYTE decimalPlaces;
  DWORD rda;
  char name[21];
  BYTE relativeValue;
  DWORD mediumThreshold;
  DWORD highThreshold;
};

struct EDITOR_NUTRIENT {
  JUST_NUTRI fixed{};
  std::string guideMessages[3];
};

} // namespace sysdata
