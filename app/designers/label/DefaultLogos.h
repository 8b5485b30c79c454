// The engine's built-in logos: 100 and 101 the heads of the nutrition panel,
// 102 the safe-handling panel. Both head types print them alike.
#pragma once
#include "app/designers/label/EngineRecords.h"

#include <vector>

namespace QSPrinterWrapper {

inline constexpr int kFirstDefaultLogo = 100;
inline constexpr int kLastDefaultLogo = 102;

// The logo of that number, or null for a number without one. Drawn once, then
// kept for the program's life. Needs the application's fonts.
const bmp_template* DefaultLogo(int number, HEADTYPES headType);

// A logo as the memory image of a .bmp file in the scale's monochrome form
// (1 bit a pixel, rows bottom-up, colour 0 black for a printed dot and 1
// white), as a logo picture takes it; empty for a logo of no size or with
// fewer bytes than its size needs.
std::vector<BYTE> LogoBitmapFile(const bmp_template& logo);

} // namespace QSPrinterWrapper
