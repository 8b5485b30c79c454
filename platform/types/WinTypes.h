// Fixed-width names for the integer types that the scale's records and the
// system's interfaces are described in. Only the widths matter here.
#pragma once
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONGLONG = std::uint64_t;
using LONGLONG = std::int64_t;
using BOOL = int;
using WCHAR = char16_t;
// Message parameters and results are pointer-sized, so a pointer fits in them.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// A module (program or library) handle and a locale identifier.
using HINSTANCE = void*;
using LCID = DWORD;
// A colour: red in the low byte, then green, then blue.
using COLORREF = DWORD;

constexpr COLORREF TzRGB(BYTE red, BYTE green, BYTE blue)
{
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE TzGetRValue(COLORREF colour) { return static_cast<BYTE>(colour & 0xFF); }
constexpr BYTE TzGetGValue(COLORREF colour) { return static_cast<BYTE>((colour >> 8) & 0xFF); }
constexpr BYTE TzGetBValue(COLORREF colour) { return static_cast<BYTE>((colour >> 16) & 0xFF); }

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
