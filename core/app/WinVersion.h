// The operating-system version code that the programs test at start-up.
#pragma once
#include "tz418L1_export.h"

// Windows version codes; the tools run on every code but 2, 3, 4 and 6.
enum WinVer {
  WINVER_UNKNOWN = 0,
  WINVER_WIN32S = 1,
  WINVER_95 = 2,
  WINVER_98 = 3,
  WINVER_ME = 4,
  WINVER_NT_OTHER = 5,
  WINVER_NT4 = 6,
  WINVER_2000 = 7,
  WINVER_XP = 8,
  WINVER_2003 = 9,
  WINVER_VISTA = 10,
  WINVER_7 = 11,
};

// The code of the running system. Any system but Windows counts as "another NT
// version" (5): supported, with Unicode text drawing.
TZ418L1_EXPORT WinVer GetWinVersion();
