// The orientation of the program's default printer settings, which every
// print and print preview starts from.
#pragma once
#include "platform/types/WinTypes.h"
#include "tz418L1_export.h"

#include <QPageLayout>

inline constexpr int DMORIENT_PORTRAIT = 1;
inline constexpr int DMORIENT_LANDSCAPE = 2;

// Sets the default orientation (1 portrait, 2 landscape) and returns the
// previous one; any other value changes nothing and gives 1.
TZ418L1_EXPORT DWORD SetPrintOrientation(int orientation);
// The orientation a new print job takes.
TZ418L1_EXPORT QPageLayout::Orientation DefaultPrintOrientation();
