// The field usage codes of a label format: what a field prints, and the
// shape the designer draws it with.
#pragma once
#include "platform/types/WinTypes.h"

#include <string>

namespace labelusage {

inline constexpr BYTE kText1 = 1;
inline constexpr BYTE kText2 = 2;
inline constexpr BYTE kText3 = 3;
inline constexpr BYTE kLegend = 11;
inline constexpr BYTE kLogo = 21;
inline constexpr BYTE kLine = 26;
inline constexpr BYTE kBox = 27;

// The designer's drawing shapes of a field object.
enum class Shape : int { Rectangle = 1, Line = 4, Box = 5, Logo = 6 };

// The user text of a usage; the empty text for a code without one. Codes
// 12 and 13 are legends as 11 is.
std::string UsageText(int usage);
// Logo, line and box have shapes of their own; every other usage is a rectangle.
Shape ShapeForUsage(int usage);

} // namespace labelusage
