#include "core/app/WinVersion.h"

WinVer GetWinVersion()
{
  // Only Windows has the other codes; this build runs elsewhere.
  return WINVER_NT_OTHER;
}
